#include "data/geometry.h"

#include <cmath>

namespace zak {

Vec3 trend_plunge_to_vector(float trend, float plunge) {
  const float u = half_pi - trend;
  const float w = plunge + half_pi;
  const float sw = std::sin(w);
  return {std::cos(u) * sw, std::sin(u) * sw, std::cos(w)};
}

TrendPlunge vector_to_trend_plunge(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len < minimum_length) {
    v = {0, 0, 0};
  } else {
    v = {v.x / len, v.y / len, v.z / len};
  }
  const float a = static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)));
  const float zc = v.z > 1.0f ? 1.0f : (v.z < -1.0f ? -1.0f : v.z);
  const float c = static_cast<float>(std::acos(static_cast<double>(zc)));
  TrendPlunge r;
  r.plunge = c - half_pi;
  const float shifted = half_pi - a;
  r.trend = static_cast<float>(std::fmod(static_cast<double>(shifted) + static_cast<double>(four_pi),
                                         static_cast<double>(two_pi)));
  return r;
}

TrendPlunge downward_pole(float dip_direction, float dip) {
  return {pi_f + dip_direction, half_pi - dip};
}

float azimuth_turn(float a, float b) {
  return std::asin(std::cos(a) * std::sin(b) - std::sin(a) * std::cos(b));
}

Vec3 cross_product(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Mat3 euler_rotation_matrix(float alpha, float beta, float gamma) {
  const float sa = std::sin(alpha), ca = std::cos(alpha);
  const float sb = std::sin(beta), cb = std::cos(beta);
  const float sg = std::sin(gamma), cg = std::cos(gamma);
  Mat3 r;
  r.m[0][0] = cb * cg - sb * ca * sg;
  r.m[0][1] = -cb * sg - sb * ca * cg;
  r.m[0][2] = sb * sa;
  r.m[1][0] = sb * cg + cb * ca * sg;
  r.m[1][1] = cb * ca * cg - sb * sg;
  r.m[1][2] = -cb * sa;
  r.m[2][0] = sa * sg;
  r.m[2][1] = sa * cg;
  r.m[2][2] = ca;
  return r;
}

DatumVectors datum_vectors_from_angles(float dip_direction, float dip, float slip_trend,
                                       float slip_plunge, char sense) {
  const float dd = dip_direction * degree_factor;
  const float di = dip * degree_factor;
  const float tr = slip_trend * degree_factor;
  const float pl = slip_plunge * degree_factor;
  const TrendPlunge pole = downward_pole(dd, di);
  DatumVectors v;
  v.normal = trend_plunge_to_vector(pole.trend, pole.plunge);
  v.slip = trend_plunge_to_vector(tr, pl);
  switch (sense) {
    case 'R': case 'r': v.slip = -v.slip; break;
    case 'D': case 'd': if (azimuth_turn(dd, tr) < 0.0f) v.slip = -v.slip; break;
    case 'S': case 's': if (azimuth_turn(dd, tr) > 0.0f) v.slip = -v.slip; break;
    default: break;  // N, n: as written
  }
  return v;
}

DatumVectors nodal_plane_vectors(float strike, float dip, float rake) {
  DatumVectors v;
  v.normal = trend_plunge_to_vector((strike - 90.0f) * degree_factor, (90.0f - dip) * degree_factor);
  const Mat3 m = euler_rotation_matrix(dip * degree_factor, (90.0f - strike) * degree_factor,
                                       rake * degree_factor);
  v.slip = {m.m[0][0], m.m[1][0], m.m[2][0]};
  return v;
}

DatumVectors auxiliary_plane(Vec3 normal, Vec3 slip) {
  if (slip.z > 0.0f) return {-slip, -normal};
  return {slip, normal};
}

DatumAngles datum_angles_from_vectors(Vec3 n, Vec3 s) {
  const double rf = radian_factor;
  DatumAngles a;
  const Vec3 t = n.z < 0.0f ? n : -n;
  const TrendPlunge tp = vector_to_trend_plunge(t);
  a.dip_direction = static_cast<float>(std::fmod(tp.trend * rf + 180.0, 360.0));
  a.dip = static_cast<float>(90.0 - tp.plunge * rf);
  const Vec3 t2 = s.z < 0.0f ? s : -s;
  const TrendPlunge sp = vector_to_trend_plunge(t2);
  a.slip_trend = static_cast<float>(sp.trend * rf);
  a.slip_plunge = static_cast<float>(sp.plunge * rf);
  if (s.z > 0.0f) {
    a.sense = 'R';
  } else if (s.z < 0.0f) {
    a.sense = 'N';
  } else {
    const Vec3 down_dip = trend_plunge_to_vector(a.dip_direction * degree_factor, a.dip * degree_factor);
    const Vec3 w = cross_product(down_dip, s);
    a.sense = w.z < 0.0f ? 'D' : 'S';
  }
  return a;
}

}  // namespace zak
