#pragma once

namespace zak {

// A vector in the geographic frame: x East, y North, z Up.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator-() const { return {-x, -y, -z}; }
  bool operator==(const Vec3&) const = default;
};

}  // namespace zak
