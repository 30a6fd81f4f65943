#include "grid_reader.h"

#include <cstdint>

#include "report_error.h"
#include "textio/free_format.h"

namespace zak::report {

Grid parse_grid(std::vector<std::string> lines, const std::string& name) {
  FreeFormatReader in(std::move(lines));
  Grid g;
  std::int64_t n = 0;
  if (in.read_integer(INT32_MIN, INT32_MAX, n) != ReadStatus::ok)
    throw ReportError(name + ": line 1: the number of grid points is not an integer; not a grid points file");
  g.count = n;
  if (n > 0) g.points.reserve(static_cast<std::size_t>(std::min<std::int64_t>(n, 1 << 20)));
  const std::vector<ItemSpec> record(5, ItemSpec::Real());
  std::vector<Value> v;
  for (std::int64_t i = 1; i <= n; ++i) {
    const std::size_t line = in.next_line() + 1;
    const ReadStatus st = in.read_group(record, v);
    if (st == ReadStatus::end_of_file)
      throw ReportError(name + ": ends at grid point " + std::to_string(i) + ", but line 1 counts " +
                        std::to_string(n));
    if (st != ReadStatus::ok)
      throw ReportError(name + ": line " + std::to_string(line) + ": grid point " + std::to_string(i) +
                        " is not five numbers (sigma1 trend, plunge, sigma3 trend, plunge, stress ratio)");
    g.points.push_back({v[0].real, v[1].real, v[2].real, v[3].real, v[4].real});
  }
  return g;
}

}  // namespace zak::report
