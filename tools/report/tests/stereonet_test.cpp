// The equal-area projection and the slip direction read from the sense letter.
#include <gtest/gtest.h>

#include <cmath>

#include "stereonet.h"

namespace zak::report {
namespace {

TEST(Stereonet, EqualAreaProjectionOfLines) {
  const struct {
    double trend, plunge, x, y;
  } cases[] = {
      {0, 90, 0, 0},                                    // vertical: centre
      {0, 0, 0, 1},                                     // horizontal north: top of the primitive
      {90, 30, std::sqrt(0.5), 0},                      // r = sqrt(2) sin(30)
      {225, 60, -std::sqrt(1 - std::sin(M_PI / 3)) / std::sqrt(2.0), -std::sqrt(1 - std::sin(M_PI / 3)) / std::sqrt(2.0)},
      {270, -30, std::sqrt(0.5), 0},                    // upward: its downward end, trend 90 plunge 30
  };
  for (const auto& c : cases) {
    const NetPoint p = project_line(c.trend, c.plunge);
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.trend << "/" << c.plunge;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.trend << "/" << c.plunge;
  }
}

TEST(Stereonet, GreatCirclesRunFromStrikeToStrikeThroughTheDipLine) {
  // Dip direction 90, dip 30: from north (strike 0) through the dip line (r = sqrt(2) sin 30) to south.
  const auto pts = great_circle(90, 30, 90);
  ASSERT_EQ(pts.size(), 91u);
  EXPECT_NEAR(pts.front().x, 0, 1e-9);
  EXPECT_NEAR(pts.front().y, 1, 1e-9);
  EXPECT_NEAR(pts[45].x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(pts[45].y, 0, 1e-9);
  EXPECT_NEAR(pts.back().y, -1, 1e-9);
  for (const auto& p : pts) EXPECT_LE(std::hypot(p.x, p.y), 1 + 1e-9);
  // A vertical plane is a diameter.
  for (const auto& p : great_circle(0, 90, 30)) EXPECT_NEAR(p.y, 0, 1e-9);
}

TEST(Stereonet, SlipFollowsTheSenseLetter) {
  const struct {
    EchoDatum d;
    double x, y, z;
  } cases[] = {
      {{90, 30, 90, 30, 'N'}, 0.866, 0, -0.5},
      {{90, 30, 90, 30, 'n'}, 0.866, 0, -0.5},
      {{90, 30, 90, 30, 'R'}, -0.866, 0, 0.5},
      {{90, 60, 0, 0, 'D'}, 0, -1, 0},     // trend 0 lies counter-clockwise of 90: reversed to south
      {{90, 60, 0, 0, 'S'}, 0, 1, 0},
      {{90, 60, 180, 0, 'd'}, 0, -1, 0},   // clockwise of 90: kept
      {{90, 60, 180, 0, 's'}, 0, 1, 0},
      {{90, 60, 90, 60, 'D'}, 0.5, 0, -0.866},  // along the dip direction: kept as written
      {{90, 60, 90, 60, 'S'}, 0.5, 0, -0.866},
  };
  for (const auto& c : cases) {
    const auto s = slip_direction(c.d);
    EXPECT_NEAR(s[0], c.x, 1e-3) << c.d.sense << c.d.slip_trend;
    EXPECT_NEAR(s[1], c.y, 1e-3) << c.d.sense << c.d.slip_trend;
    EXPECT_NEAR(s[2], c.z, 1e-3) << c.d.sense << c.d.slip_trend;
  }
}

TEST(Stereonet, ArrowsPointWhereTheHangingWallMoves) {
  // Normal slip down to the east: at the slip line's point, pointing east (outward).
  const SlipArrow n = slip_arrow({90, 30, 90, 30, 'N'});
  EXPECT_NEAR(n.at.x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(n.dir.x, 1, 1e-9);
  // Reverse: same point, pointing west (inward).
  const SlipArrow r = slip_arrow({90, 30, 90, 30, 'R'});
  EXPECT_NEAR(r.at.x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(r.dir.x, -1, 1e-9);
  // Vertical slip has no map-view direction.
  EXPECT_FALSE(slip_arrow({90, 90, 0, 90, 'N'}).has_direction);
}

TEST(Stereonet, RatioColoursAndSymbolSizes) {
  EXPECT_NE(ratio_colour(0), ratio_colour(1));
  EXPECT_EQ(ratio_colour(-0.5), ratio_colour(0));  // clamped
  EXPECT_EQ(ratio_colour(1.5), ratio_colour(1));
  EXPECT_DOUBLE_EQ(symbol_radius(100, 100, 2, 10), 10);
  EXPECT_DOUBLE_EQ(symbol_radius(25, 100, 2, 10), 6);  // area grows with hits
  EXPECT_LT(symbol_radius(1, 100, 2, 10), symbol_radius(2, 100, 2, 10));
}

}  // namespace
}  // namespace zak::report
