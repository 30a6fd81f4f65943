#pragma once
#include "data/vec3.h"

namespace zak {

// One fault-slip datum: angles in degrees as geologists write them, the
// slip-sense letter, and the unit normal and slip vectors.
struct FaultDatum {
  float dip_direction = 0;
  float dip = 0;
  float slip_trend = 0;
  float slip_plunge = 0;
  char sense = ' ';
  Vec3 normal;
  Vec3 slip;
};

}  // namespace zak
