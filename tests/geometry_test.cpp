#include <gtest/gtest.h>

#include <cmath>

#include "data/geometry.h"

namespace zak {
namespace {

constexpr float tol = 2e-3f;

void expect_near(Vec3 v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

TEST(Geometry, ShiftedAnglesGiveTheSignedResidues) {
  const Vec3 v = trend_plunge_to_vector(0, 0);
  EXPECT_EQ(v.x, -4.371139e-8f);
  EXPECT_EQ(v.y, 1.0f);
  EXPECT_EQ(v.z, -4.371139e-8f);
  const TrendPlunge z = vector_to_trend_plunge({0, 0, 0});
  EXPECT_FLOAT_EQ(z.trend, half_pi);
  EXPECT_EQ(z.plunge, 0.0f);
  EXPECT_EQ(azimuth_turn(1.0f, 1.0f), 0.0f);
}

TEST(Geometry, TrendPlungeRoundTrip) {
  for (float t : {0.1f, 1.0f, 3.0f, 5.5f})
    for (float p : {-1.2f, 0.0f, 0.4f, 1.5f}) {
      const TrendPlunge r = vector_to_trend_plunge(trend_plunge_to_vector(t, p));
      EXPECT_NEAR(r.trend, t, 1e-5f);
      EXPECT_NEAR(r.plunge, p, 1e-5f);
    }
}

TEST(Geometry, DatumVectorsFollowTheSenseLetter) {
  DatumVectors v = datum_vectors_from_angles(90, 30, 90, 30, 'N');
  expect_near(v.normal, -0.5f, 0, -0.866f);
  expect_near(v.slip, 0.866f, 0, -0.5f);
  v = datum_vectors_from_angles(90, 30, 90, 30, 'r');
  expect_near(v.slip, -0.866f, 0, 0.5f);
  // A horizontal slip line on a plane dipping east: D points south, S north.
  expect_near(datum_vectors_from_angles(90, 60, 0, 0, 'D').slip, 0, -1, 0);
  expect_near(datum_vectors_from_angles(90, 60, 0, 0, 'S').slip, 0, 1, 0);
  expect_near(datum_vectors_from_angles(90, 60, 180, 0, 'd').slip, 0, -1, 0);
  expect_near(datum_vectors_from_angles(90, 60, 180, 0, 's').slip, 0, 1, 0);
  // A turn of exactly 0 keeps the written direction for D and S alike.
  expect_near(datum_vectors_from_angles(90, 60, 90, 60, 'D').slip, 0.5f, 0, -0.866f);
  expect_near(datum_vectors_from_angles(90, 60, 90, 60, 'S').slip, 0.5f, 0, -0.866f);
}

struct MechanismCase {
  float strike, dip, rake;
  DatumAngles first, second;
};

TEST(Geometry, NodalPlanesAndTheirAuxiliaryPlanes) {
  const MechanismCase cases[] = {
      {0, 60, 90, {90, 60, 90, 60, 'R'}, {270, 30, 270, 30, 'R'}},
      {0, 60, -90, {90, 60, 90, 60, 'N'}, {270, 30, 270, 30, 'N'}},
      {30, 45, 0, {120, 45, 210, 0, 'S'}, {30, 90, 300, 45, 'N'}},
      // The single-precision rake of 180 degrees leaves a slightly negative
      // vertical slip: a normal fault, not a dextral one.
      {0, 90, 180, {90, 90, 180, 0, 'N'}, {360, 90, 270, 0, 'N'}},
  };
  for (const auto& c : cases) {
    const DatumVectors a = nodal_plane_vectors(c.strike, c.dip, c.rake);
    const DatumVectors b = auxiliary_plane(a.normal, a.slip);
    const DatumAngles fa = datum_angles_from_vectors(a.normal, a.slip);
    const DatumAngles fb = datum_angles_from_vectors(b.normal, b.slip);
    for (auto [got, want] : {std::pair{fa, c.first}, std::pair{fb, c.second}}) {
      SCOPED_TRACE(testing::Message() << c.strike << " " << c.dip << " " << c.rake);
      EXPECT_NEAR(got.dip_direction, want.dip_direction, 0.01f);
      EXPECT_NEAR(got.dip, want.dip, 0.01f);
      if (want.slip_plunge < 89.9f) {
        EXPECT_NEAR(got.slip_trend, want.slip_trend, 0.01f);
      }
      EXPECT_NEAR(got.slip_plunge, want.slip_plunge, 0.01f);
      EXPECT_EQ(got.sense, want.sense);
    }
  }
  const DatumVectors a = nodal_plane_vectors(0, 60, 90);
  expect_near(a.normal, -0.866f, 0, -0.5f);
  expect_near(a.slip, -0.5f, 0, 0.866f);
  const DatumVectors b = auxiliary_plane(a.normal, a.slip);
  expect_near(b.normal, 0.5f, 0, -0.866f);
  expect_near(b.slip, 0.866f, 0, 0.5f);
  EXPECT_EQ(nodal_plane_vectors(30, 45, 0).slip.z, 0.0f);  // exactly horizontal
  EXPECT_LT(nodal_plane_vectors(0, 90, 180).slip.z, 0.0f);
}

TEST(Geometry, AnglesReadBackGiveTheSameSlip) {
  for (float strike : {10.0f, 135.0f, 250.0f})
    for (float dip : {20.0f, 55.0f, 80.0f})
      for (float rake : {-150.0f, -45.0f, 30.0f, 100.0f}) {
        const DatumVectors v = nodal_plane_vectors(strike, dip, rake);
        const DatumAngles a = datum_angles_from_vectors(v.normal, v.slip);
        const DatumVectors back =
            datum_vectors_from_angles(a.dip_direction, a.dip, a.slip_trend, a.slip_plunge, a.sense);
        expect_near(back.normal, v.normal.x, v.normal.y, v.normal.z);
        expect_near(back.slip, v.slip.x, v.slip.y, v.slip.z);
      }
}

TEST(Geometry, CrossProductAndRotation) {
  const Vec3 c = cross_product({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c, (Vec3{0, 0, 1}));
  const Mat3 m = euler_rotation_matrix(0, 0, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], i == j ? 1.0f : 0.0f, 1e-7f);
}

}  // namespace
}  // namespace zak
