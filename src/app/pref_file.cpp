#include "app/pref_file.h"

#include <limits>

#include "core/error.h"
#include "core/paths.h"
#include "textio/fixed_field.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

void read_pref_file(Job& job) {
  constexpr const char* routine = "read_pref_file";
  JobSettings& s = job.settings;
  const std::string path = compose_home_path(s.home_directory, "pref.txt");
  auto lines = read_text_lines(std::string(trim_right(path)), nullptr);
  if (!lines) throw Error::in(routine, "File 'pref.txt' not found");
  const auto& l = *lines;
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  if (l.size() < 1) throw Error::in(routine, "Invalid pref file [1]");
  s.grid_file_path = compose_home_path(s.home_directory, text_field(l[0], path_width));
  auto thr = l.size() >= 2 ? integer_field(l[1], 12, lo, hi) : std::nullopt;
  if (!thr) throw Error::in(routine, "Invalid pref file [2]");
  s.misft_threshold = static_cast<std::int32_t>(*thr);
  auto lim = l.size() >= 3 ? integer_field(l[2], 12, lo, hi) : std::nullopt;
  if (!lim) throw Error::in(routine, "Invalid pref file [3]");
  s.iteration_limit = static_cast<std::int32_t>(*lim);
  if (l.size() < 4) throw Error::in(routine, "Invalid pref file [4]");
  s.neighbour_file_path = compose_home_path(s.home_directory, text_field(l[3], path_width));
}

}  // namespace zak
