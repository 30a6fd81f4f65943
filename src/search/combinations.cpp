#include "search/combinations.h"

#include <algorithm>
#include <cmath>

namespace zak {

std::int64_t count_combinations(std::int16_t n, std::int8_t k) {
  double a = 0, b = 0;
  for (int i = 0; i < k; ++i) {
    const std::int16_t m = static_cast<std::int16_t>(n - i);
    a += std::log(static_cast<double>(m));
    b += std::log(static_cast<double>(i + 1));
  }
  const double d = a - b;
  if (!(d < 43.66827237527655)) return -1;  // also for a NaN
  const double r = std::round(std::exp(d));
  if (!(r < 9223372036854775808.0)) return -1;
  return static_cast<std::int64_t>(r);
}

std::int32_t best_grid_point(const std::int16_t* sums, std::int32_t n_grid) {
  std::int32_t best = 1;
  std::int32_t running = -32768;
  for (std::int32_t g = 1; g <= n_grid; ++g)
    if (sums[g - 1] > running) {
      running = sums[g - 1];
      best = g;
    }
  return best;
}

void draw_subset(RandomGenerator& rng, int n_data, int k, DataKind kind, std::vector<std::uint8_t>& flags,
                 std::int16_t* subset) {
  const bool focal = kind == DataKind::focal;
  const int units = focal ? n_data / 2 : n_data;
  std::fill(flags.begin(), flags.begin() + units, 0);
  int marked = 0;
  auto mark = [&](float u) {
    std::uint8_t& f = flags[static_cast<std::size_t>(random_index(u, units) - 1)];
    if (!f) ++marked;
    f = 0xFF;
  };
  for (int i = 0; i < 3; ++i) mark(rng.uniform_random());
  do {
    mark(rng.uniform_random());
  } while (marked != k);
  int j = 0;
  for (int unit = 1; unit <= units; ++unit) {
    if (!flags[static_cast<std::size_t>(unit - 1)]) continue;
    if (focal) {
      const float u = rng.uniform_random();
      subset[j++] = static_cast<std::int16_t>(u >= 0.5f ? 2 * unit - 1 : 2 * unit);
    } else {
      subset[j++] = static_cast<std::int16_t>(unit);
    }
  }
}

}  // namespace zak
