#pragma once
// Orientation geometry. Single precision, evaluated in the written order:
// the shifted angles and constants decide the signs of components that are
// zero in exact arithmetic, and those signs decide sense letters.
#include "data/vec3.h"

namespace zak {

inline constexpr float degree_factor = 0.017453292f;
inline constexpr float radian_factor = 57.29578f;
inline constexpr float half_pi = 1.5707964f;
inline constexpr float pi_f = 3.1415927f;
inline constexpr float two_pi = 6.2831855f;
inline constexpr float four_pi = 12.566371f;
inline constexpr float minimum_length = 2.3841858e-7f;  // 2^-22

struct TrendPlunge {
  float trend = 0, plunge = 0;  // radians
};

struct Mat3 {
  float m[3][3];  // m[row][column]
};

struct DatumVectors {
  Vec3 normal, slip;
};

struct DatumAngles {
  float dip_direction, dip, slip_trend, slip_plunge;  // degrees
  char sense;
};

Vec3 trend_plunge_to_vector(float trend, float plunge);
TrendPlunge vector_to_trend_plunge(Vec3 v);
TrendPlunge downward_pole(float dip_direction, float dip);
float azimuth_turn(float a, float b);
Vec3 cross_product(Vec3 a, Vec3 b);
Mat3 euler_rotation_matrix(float alpha, float beta, float gamma);
DatumVectors datum_vectors_from_angles(float dip_direction, float dip, float slip_trend,
                                       float slip_plunge, char sense);
DatumVectors nodal_plane_vectors(float strike, float dip, float rake);
DatumVectors auxiliary_plane(Vec3 normal, Vec3 slip);
DatumAngles datum_angles_from_vectors(Vec3 normal, Vec3 slip);

}  // namespace zak
