#include "core/paths.h"

#include <sys/stat.h>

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

std::string shown_name(const std::filesystem::path& path) {
  const std::string& n = path.native();
  bool plain = !n.empty() && n.front() != ' ' && n.back() != ' ';
  for (char c : n)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) plain = false;
  // A byte-order mark that an editor put before a name in a file would not
  // show, also after the home directory that the name was joined to.
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  if (n.find(bom) != std::string::npos) plain = false;
  if (plain) return n;
  std::string s = shown_text(n, n.size());
  for (std::size_t at = s.find(bom); at != std::string::npos; at = s.find(bom, at))
    s.replace(at, bom.size(), "\\xef\\xbb\\xbf");
  return s;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa{}, sb{};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool same_destination(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (same_file(a, b)) return true;
  // Made absolute first: a relative name with no existing part stays relative otherwise.
  std::error_code e1, e2, e3, e4;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, e1), e2);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, e3), e4);
  return !e1 && !e2 && !e3 && !e4 && ca == cb;
}

void refuse_output_over_inputs(const NamedFile& output, const std::vector<NamedFile>& inputs) {
  for (const NamedFile& in : inputs)
    if (same_file(output.path, in.path))
      throw Error::diagnostic(output.what + " " + shown_name(output.path) + " is the same file as " + in.what + " " +
                              shown_name(in.path) + ": refused, writing it would destroy an input");
}

std::string path_file_name(const std::filesystem::path& path) {
  if (path.empty()) return {};
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  if (ec) return {};
  return abs.lexically_normal().filename().string();
}

}  // namespace zak
