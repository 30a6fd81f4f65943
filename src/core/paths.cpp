#include "core/paths.h"

#include "core/error.h"
#include "textio/text_out.h"

namespace zak {

std::filesystem::path field_path(std::string_view field) {
  return std::filesystem::path(std::string(trim_right(field.substr(0, path_width))));
}

std::string name_field(const std::filesystem::path& name, const char* what) {
  const std::string s = name.string();
  if (s.empty() || s.size() > path_width || s.back() == ' ' || s.find_first_of("\r\n") != std::string::npos)
    throw Error::diagnostic(std::string(what) + " '" + s + "' does not fit a name field of " +
                            std::to_string(path_width) + " columns");
  return s;
}

std::filesystem::path home_file(std::string_view home_directory, std::string_view name) {
  std::string n(trim_right(name));
  std::string p = (!n.empty() && n[0] == path_separator)
                      ? n
                      : std::string(trim_right(home_directory)) + path_separator + n;
  return field_path(p);
}

std::string path_file_name(const std::filesystem::path& path) {
  if (path.empty()) return {};
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  if (ec) return {};
  return abs.lexically_normal().filename().string();
}

}  // namespace zak
