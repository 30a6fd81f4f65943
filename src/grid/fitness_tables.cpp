#include "grid/fitness_tables.h"

#include <cmath>
#include <new>

#include "core/ending_signals.h"
#include "core/error.h"
#include "core/fp_mode.h"
#include "core/memory.h"
#include "grid/misfit.h"

namespace zak {

int round_half_away(float theta) {
  const float two23 = 8388608.0f;
  const float a = std::fabs(theta);
  float r = a < two23 ? (a + two23) - two23 : a;
  if (r - a > 0.5f) r -= 1.0f;
  if (r - a <= -0.5f) r += 1.0f;
  return static_cast<int>(std::copysign(r, theta));
}

Tables allocate_tables(std::size_t n_grid, std::size_t n_data) {
  constexpr const char* routine = "allocate_fitness_and_match_tables";
  const std::size_t bytes = n_grid * n_data;
  Tables t;
  t.n_grid = n_grid;
  t.n_data = n_data;
  // The searches add a 16-bit copy of the fitness table: four bytes a pair in all.
  if (!memory_fits(bytes * 4)) throw Error::in(routine, "Memory allocation error [1]");
  t.fitness.reset(new (std::nothrow) std::int8_t[bytes ? bytes : 1]);
  if (!t.fitness) throw Error::in(routine, "Memory allocation error [1]");
  t.match.reset(new (std::nothrow) std::uint8_t[bytes ? bytes : 1]);
  if (!t.match) throw Error::in(routine, "Memory allocation error [2]");
  return t;
}

void fill_tables(Tables& t, const std::vector<GridPoint>& grid_points, const std::vector<FaultDatum>& fault_data,
                 const WeightTable& w, std::int32_t misfit_threshold, int threads) {
  const long n_grid = static_cast<long>(t.n_grid);
  const long n_data = static_cast<long>(t.n_data);
  const float threshold = static_cast<float>(misfit_threshold);
  const GridPoint* grid = grid_points.data();
  const FaultDatum* data = fault_data.data();
  std::int8_t* fit = t.fitness.get();
  std::uint8_t* match = t.match.get();
  // Each element depends only on its own datum and grid point, so the rows
  // may be filled in any order by any number of threads.
#pragma omp parallel num_threads(threads > 0 ? threads : 1)
  {
    leave_ending_signals_to_the_main_thread();
    set_flush_to_zero();
#pragma omp for schedule(dynamic, 1)
    for (long d = 0; d < n_data; ++d) {
      const Vec3 n = data[d].normal, s = data[d].slip;
      std::int8_t* frow = fit + d * n_grid;
      std::uint8_t* mrow = match + d * n_grid;
      for (long g = 0; g < n_grid; ++g) {
        const float theta = misfit_angle(grid[g].tensor, n, s);
        int k = round_half_away(theta);
        if (k < 0 || k > 180) k = 90;  // cannot happen for finite input
        frow[g] = static_cast<std::int8_t>(static_cast<std::uint8_t>(w[static_cast<std::size_t>(k)] - 100));
        mrow[g] = theta <= threshold ? 0xFF : 0x00;
      }
    }
  }
}

}  // namespace zak
