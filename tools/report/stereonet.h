#pragma once
// Geometry of the lower-hemisphere equal-area (Schmidt) net, pure functions.
// Net coordinates: unit primitive circle, x East, y North.
#include <array>
#include <vector>

#include "results_reader.h"
#include "stress_space.h"

namespace zak::report {

struct NetPoint {
  double x = 0, y = 0;
};

// The downward end of a line (degrees); an upward line is taken by its other end.
NetPoint project_line(double trend_deg, double plunge_deg);
NetPoint project_vector(const stress::Vec& v);

// The trace of a plane (dip direction, dip in degrees), from one end of its
// strike line through the dip line to the other: `steps` + 1 points.
std::vector<NetPoint> great_circle(double dip_direction, double dip, int steps = 90);

// The movement of the hanging wall, read from the slip line and sense letter
// as the processor reads them: N as written, R reversed, D / S the end whose
// trend lies clockwise / counter-clockwise of the dip direction.
stress::Vec slip_direction(const EchoDatum& d);

struct SlipArrow {
  NetPoint at;              // the slip line's downward end on the net
  NetPoint dir;             // unit, map view of the hanging wall's movement
  bool has_direction = true;  // false for a vertical slip (no map-view direction)
};
SlipArrow slip_arrow(const EchoDatum& d);

// Colour of a stress ratio, 0..1 (clamped), from dark blue through green to yellow.
std::array<double, 3> ratio_colour(double phi);

// Symbol radius growing with the square root of the hits (area ~ hits).
double symbol_radius(long long hits, long long max_hits, double r_min, double r_max);

}  // namespace zak::report
