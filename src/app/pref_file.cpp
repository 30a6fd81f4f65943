#include "app/pref_file.h"

#include <limits>

#include "core/error.h"
#include "core/paths.h"
#include "textio/fixed_field.h"
#include "textio/text_file.h"

namespace zak {

Preferences read_pref_file(std::string_view home) {
  constexpr const char* routine = "read_pref_file";
  auto lines = read_text_lines(home_file(home, "pref.txt").native(), nullptr);
  if (!lines) throw Error::in(routine, "File 'pref.txt' not found");
  const auto& l = *lines;
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  Preferences p;
  if (l.size() < 1) throw Error::in(routine, "Invalid pref file [1]");
  p.grid_file = home_file(home, text_field(l[0], path_width));
  auto thr = l.size() >= 2 ? integer_field(l[1], 12, lo, hi) : std::nullopt;
  if (!thr) throw Error::in(routine, "Invalid pref file [2]");
  p.misfit_threshold = static_cast<std::int32_t>(*thr);
  auto lim = l.size() >= 3 ? integer_field(l[2], 12, lo, hi) : std::nullopt;
  if (!lim) throw Error::in(routine, "Invalid pref file [3]");
  p.iteration_limit = static_cast<std::int32_t>(*lim);
  if (l.size() < 4) throw Error::in(routine, "Invalid pref file [4]");
  p.neighbour_file = home_file(home, text_field(l[3], path_width));
  return p;
}

std::string pref_file_text(const std::filesystem::path& grid_file, std::int32_t misfit_threshold,
                           std::int32_t iteration_limit, const std::filesystem::path& neighbour_file) {
  std::string t = name_field(grid_file, "grid points file name");
  t += '\n';
  t += std::to_string(misfit_threshold);
  t += '\n';
  t += std::to_string(iteration_limit);
  t += '\n';
  t += name_field(neighbour_file, "neighbour file name");
  t += '\n';
  return t;
}

}  // namespace zak
