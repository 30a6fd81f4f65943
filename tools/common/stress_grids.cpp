/*
 * Spreads points evenly, then copies them in locality order, so that consecutive points lie close
 * together on the sphere.
 */
#include "stress_grids.h"

#include "sphere_sampling.h"

namespace zak::stress {

std::vector<Point5> even_grid(int n, std::uint64_t seed) {
  const std::vector<Point5> spread = even_sphere_points(n, seed);
  std::vector<Point5> points;
  points.reserve(spread.size());
  for (int i : locality_order(spread)) points.push_back(spread[i]);
  return points;
}

}  // namespace zak::stress
