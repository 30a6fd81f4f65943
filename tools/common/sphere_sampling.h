#pragma once
// Evenly spread points on the unit sphere S^4 of reduced stress tensors, their
// spacing, a locality order and neighbour lists. Pure functions of their
// arguments: the same arguments give the same points on every run.
#include <cstdint>
#include <vector>

#include "stress_space.h"

namespace zak::stress {

// n points, uniformly random on the sphere (Gaussian vectors, normalised).
std::vector<Point5> random_sphere_points(int n, std::uint64_t seed);

// n points spread evenly: random points relaxed by short-range repulsion.
std::vector<Point5> even_sphere_points(int n, std::uint64_t seed, int iterations = 40);

// Angle in degrees from each point to its nearest other point.
std::vector<double> nearest_neighbour_angles(const std::vector<Point5>& points);

// A visiting order in which consecutive points lie close together: a greedy
// chain from point 0 that always steps to the nearest point not yet visited.
std::vector<int> locality_order(const std::vector<Point5>& points);

// For each point, the other points within `degrees` of it, ascending.
std::vector<std::vector<int>> neighbours_within(const std::vector<Point5>& points, double degrees);

struct Spacing {
  double mean = 0, largest = 0;
};
Spacing spacing_of(const std::vector<double>& angles);

}  // namespace zak::stress
