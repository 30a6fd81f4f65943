#include "grid/grid_point.h"

#include "data/geometry.h"

namespace zak {

GridPoint make_grid_point(float t1, float p1, float t3, float p3, float phi) {
  GridPoint g{};
  g.sigma1_axis = trend_plunge_to_vector(t1 * degree_factor, p1 * degree_factor);
  g.sigma3_axis = trend_plunge_to_vector(t3 * degree_factor, p3 * degree_factor);
  g.sigma2_axis = cross_product(g.sigma3_axis, g.sigma1_axis);
  const float s1[3] = {g.sigma1_axis.x, g.sigma1_axis.y, g.sigma1_axis.z};
  const float s2[3] = {g.sigma2_axis.x, g.sigma2_axis.y, g.sigma2_axis.z};
  // T = R diag(1, phi, 0) R^T, entry by entry.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const float w = phi * s2[i];
      g.tensor[j * 3 + i] = s1[i] * s1[j] + w * s2[j];
    }
  return g;
}

}  // namespace zak
