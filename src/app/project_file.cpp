#include "app/project_file.h"

#include <limits>

#include "core/error.h"
#include "textio/fixed_field.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {
bool read_settings(const std::vector<std::string>& lines, JobSettings& s) {
  auto line = [&](std::size_t i) -> const std::string* { return i < lines.size() ? &lines[i] : nullptr; };
  if (!line(0)) return false;
  s.DataFile = text_field(*line(0), path_width);
  if (!line(1)) return false;
  s.SaveFile = text_field(*line(1), path_width);
  if (!line(2)) return false;
  auto k = integer_field(*line(2), 7, -128, 127);
  if (!k) return false;
  s.k = static_cast<std::int8_t>(*k);
  if (!line(3)) return false;
  s.data_type_word = text_field(*line(3), 4);
  if (!line(4)) return false;
  auto nr = integer_field(*line(4), 12, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max());
  if (!nr) return false;
  s.Nrandom = static_cast<std::int32_t>(*nr);
  if (s.Nrandom == 0) return true;
  if (!line(5)) return false;
  const char c = line(5)->empty() ? ' ' : (*line(5))[0];
  s.clock_seed = !(c == 'F' || c == 'f');
  return true;
}

}  // namespace

void read_project_lines(const std::vector<std::string>& lines, JobSettings& settings) {
  // A file that does not hold a whole job is refused without a message.
  if (!read_settings(lines, settings)) throw Error::refusal();
}

void read_project_file(std::string_view path, JobSettings& settings) {
  const std::string name(trim_right(path));
  std::string why;
  auto lines = read_text_lines(name, &why);
  if (!lines) throw Error::diagnostic("cannot open project file " + name + ": " + why);
  read_project_lines(*lines, settings);
}

}  // namespace zak
