/*
 * Turns the arguments of zakaran-grid into GridOptions. Each value is checked as it is read, and
 * the rules that tie options together are checked after the loop, so options may come in any
 * order. The result is an error text, empty on success; after an error the options may be partly
 * filled in. A request for help returns at once, before the required options are looked for.
 */
#include "grid_options.h"

#include "cli_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zak::grid {

const char* const grid_usage =
    "Usage: zakaran-grid --points N --output FILE [--neighbours FILE --within DEGREES]\n"
    "Writes a grid points file of about N reduced stress tensors spread evenly over\n"
    "the space of reduced stress tensors, consecutive points close together.\n"
    "  --points N          number of grid points, 1 to 1000000\n"
    "  --output FILE       grid points file to write\n"
    "  --neighbours FILE   also write the neighbour file: for each grid point the\n"
    "                      grid points within --within DEGREES of it (0 < DEGREES <= 180)\n"
    "  --help              this text\n";

namespace {
constexpr int max_points = 1000000;

// An overflow shows only in errno, which strtol does not clear on success, so it is reset first.
// The end pointer must reach the terminator: "12x" is refused.
bool to_int(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}
bool to_double(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan", which isfinite refuses.
  return errno == 0 && *end == '\0' && std::isfinite(v);
}
}  // namespace

std::string parse_grid_options(const std::vector<std::string>& args, GridOptions& out) {
  out = GridOptions{};
  bool have_points = false, have_within = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    tools::CliOption opt;
    if (auto why = tools::next_option(args, i, {"--points", "--output", "--neighbours", "--within"}, opt);
        !why.empty())
      return why;
    if (opt.help) {
      out.help = true;
      return {};
    }
    const std::string& name = opt.name;
    const std::string& value = opt.value;
    if (name == "--points") {
      long v;
      // The range is checked while v is still a long, so the cast to int below cannot lose digits.
      if (!to_int(value, v) || v < 1 || v > max_points)
        return "--points '" + value + "' is not a whole number from 1 to 1000000";
      out.points = static_cast<int>(v);
      have_points = true;
    } else if (name == "--output") {
      if (value.empty()) return "--output needs a file name";
      out.output = value;
    } else if (name == "--neighbours") {
      if (value.empty()) return "--neighbours needs a file name";
      out.neighbours = value;
    } else {
      // Of the names given to next_option only --within is left here, so a new option needs its
      // own branch above.
      if (!to_double(value, out.within) || out.within <= 0 || out.within > 180)
        return "--within '" + value + "' is not an angle above 0 and at most 180 degrees";
      have_within = true;
    }
  }
  if (!have_points) return "--points is required";
  if (out.output.empty()) return "--output is required";
  if (!out.neighbours.empty() && !have_within) return "--neighbours needs --within DEGREES";
  if (out.neighbours.empty() && have_within) return "--within is only used with --neighbours FILE";
  // The output name is known not to be empty here, so a missing --neighbours cannot match it.
  if (out.neighbours == out.output) return "--neighbours and --output name the same file";
  return {};
}

}  // namespace zak::grid
