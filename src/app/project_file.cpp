#include "app/project_file.h"

#include <limits>

#include "core/error.h"
#include "core/paths.h"
#include "textio/fixed_field.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

DataKind Project::data_kind() const {
  const std::string_view word = trim_right(data_type_word);
  return word == "S" || word == "s" ? DataKind::focal : DataKind::geological;
}

Project read_project_lines(const std::vector<std::string>& lines) {
  // A file that does not hold a whole job is refused without a message.
  auto line = [&](std::size_t i) -> const std::string& {
    if (i >= lines.size()) throw Error::refusal();
    return lines[i];
  };
  Project p;
  p.data_file = field_path(line(0));
  p.save_file = field_path(line(1));
  const auto k = integer_field(line(2), 7, -128, 127);
  if (!k) throw Error::refusal();
  p.k = static_cast<std::int8_t>(*k);
  p.data_type_word = text_field(line(3), 4);
  const auto nr = integer_field(line(4), 12, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max());
  if (!nr) throw Error::refusal();
  p.random_count = static_cast<std::int32_t>(*nr);
  if (p.random_count == 0) return p;
  const std::string& seed = line(5);
  const char c = seed.empty() ? ' ' : seed[0];
  p.clock_seed = !(c == 'F' || c == 'f');
  return p;
}

std::string project_file_text(const Project& p) {
  std::string t = name_field(p.data_file, "data file name");
  t += '\n';
  t += name_field(p.save_file, "results file name");
  t += '\n';
  t += std::to_string(p.k);
  t += '\n';
  t += trim_right(p.data_type_word);
  t += '\n';
  t += std::to_string(p.random_count);
  t += '\n';
  t += p.clock_seed ? "T\n" : "F\n";
  return t;
}

Project read_project_file(std::string_view path) {
  const std::string name(trim_right(path));
  std::string why;
  auto lines = read_text_lines(name, &why);
  if (!lines) throw Error::diagnostic("cannot open project file " + name + ": " + why);
  return read_project_lines(*lines);
}

}  // namespace zak
