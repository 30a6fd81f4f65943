#pragma once
#include "data/vec3.h"

namespace zak {

// One candidate reduced stress tensor. `tensor` is stored column by column:
// T11, T21, T31, T12, ... T33; all nine entries are kept as computed.
struct GridPoint {
  float tensor[9];
  Vec3 sigma1_axis;
  Vec3 sigma2_axis;
  Vec3 sigma3_axis;
};

// The grid point of sigma1 (trend, plunge), sigma3 (trend, plunge) in degrees
// and stress ratio phi.
GridPoint make_grid_point(float t1, float p1, float t3, float p3, float phi);

}  // namespace zak
