#pragma once
// The grid points file: a count, then sigma1 trend, plunge, sigma3 trend,
// plunge and stress ratio per grid point, free format.
#include <string>
#include <vector>

#include "stress_space.h"

namespace zak::report {

struct Grid {
  long long count = 0;                   // as written on line 1 (may be 0 or negative: empty grid)
  std::vector<stress::Axes> points;      // grid point i is points[i - 1]
};

// Parses the lines of a grid points file; `name` is used in messages.
// Throws ReportError on a count or record that cannot be read.
Grid parse_grid(std::vector<std::string> lines, const std::string& name);

}  // namespace zak::report
