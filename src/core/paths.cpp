#include "core/paths.h"

#include <filesystem>

#include "textio/text_out.h"

namespace zak {

std::string compose_home_path(std::string_view home_directory, std::string_view name) {
  std::string n(trim_right(name));
  std::string p = (!n.empty() && n[0] == path_separator)
                      ? n
                      : std::string(trim_right(home_directory)) + path_separator + n;
  p.resize(path_width, ' ');
  return p;
}

std::string path_file_name(std::string_view path) {
  std::string p(trim_right(path));
  if (p.empty()) return {};
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(p, ec);
  if (ec) return {};
  return abs.lexically_normal().filename().string();
}

}  // namespace zak
