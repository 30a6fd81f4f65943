/*
 * Makes point sets on the unit sphere in five dimensions and answers neighbour questions about
 * them. The even set starts from random points and is relaxed by sweeps in which close points push
 * each other apart. Every query goes through a PointIndex, which refers to the caller's vector
 * instead of copying it, so the points must stay in place and unchanged while it is being queried.
 * The parallel loops write just element i of their output, so the result does not depend on the
 * number of threads.
 */
#include "sphere_sampling.h"

#include <algorithm>
#include <cmath>

#include "point_index.h"
#include "random.h"

namespace zak::stress {

namespace {
constexpr double pi = 3.14159265358979323846;

// The length must not be zero, or the division gives NaN.
void normalise(Point5& p) {
  double n = 0;
  for (double c : p) n += c * c;
  n = std::sqrt(n);
  for (double& c : p) c /= n;
}

// The chord is twice the sine of half the angle: 60 degrees gives 1, 180 gives 2. Larger angles
// are cut to 180, where the sine would start to fall again.
double chord_of_degrees(double deg) { return 2.0 * std::sin(std::min(deg, 180.0) * pi / 360.0); }


// Radius (radians) of a 4-ball whose volume is one point's share of the
// sphere's area 8 pi^2 / 3: the natural length scale of n points.
double share_radius(int n) { return std::pow(2.0 * (8.0 * pi * pi / 3.0) / n / (pi * pi), 0.25); }
}  // namespace

std::vector<Point5> random_sphere_points(int n, std::uint64_t seed) {
  Random rng(seed);
  std::vector<Point5> pts(std::max(n, 0));
  for (Point5& p : pts) {
    double len2;
    // A vector this short has no usable direction, so it is drawn again before normalise divides
    // by its length.
    do {
      len2 = 0;
      for (double& c : p) {
        c = rng.gaussian();
        len2 += c * c;
      }
    } while (len2 < 1e-12);
    normalise(p);
  }
  return pts;
}

std::vector<Point5> even_sphere_points(int n, std::uint64_t seed, int iterations) {
  std::vector<Point5> pts = random_sphere_points(n, seed);
  if (n < 2) return pts;
  // For n = 2000 this is about 0.227, so points repel each other up to a chord of 0.57. The cap
  // matters for n of 5 or less.
  const double r = std::min(share_radius(n), 1.0);
  const double reach = 2.5 * r;  // repulsion range, in chord length
  std::vector<Point5> next(pts.size());
  for (int it = 0; it < iterations; ++it) {
    // Built anew for each sweep because the points have moved. It refers to pts, so it must not be
    // queried after the swap below.
    const PointIndex index(pts);
    // The step shrinks so that the last sweeps only polish.
    const double step = 0.25 * r * (1.0 - 0.7 * it / iterations);
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i) {
      Point5 push{};
      index.within(pts[i], reach, [&](int j, double d) {
        // Coincident points have no direction to part in, and d = 0 would divide by zero.
        if (j == i || d <= 0) return;
        // Dividing by d makes the difference a unit vector, so the push falls from 1 at contact to
        // 0.25 at half the reach and 0 at its end.
        const double w = (1.0 - d / reach) * (1.0 - d / reach) / d;
        for (int k = 0; k < 5; ++k) push[k] += w * (pts[i][k] - pts[j][k]);
      });
      double len = 0;
      for (double c : push) len += c * c;
      len = std::sqrt(len);
      Point5 p = pts[i];
      // A bounded move per sweep keeps crowded points from overshooting.
      const double scale = len > 1.0 ? step / len : step;
      for (int k = 0; k < 5; ++k) p[k] += scale * push[k];
      normalise(p);
      next[i] = p;
    }
    pts.swap(next);
  }
  return pts;
}

std::vector<double> nearest_neighbour_angles(const std::vector<Point5>& points) {
  const PointIndex index(points);
  std::vector<double> out(points.size(), 0.0);
  const int n = static_cast<int>(points.size());
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) {
    const int j = index.nearest(points[i], i);
    // A lone point has no neighbour (j is -1) and keeps the angle 0.
    if (j >= 0) out[i] = angular_distance(points[i], points[j]);
  }
  return out;
}

std::vector<int> locality_order(const std::vector<Point5>& points) {
  std::vector<int> order;
  if (points.empty()) return order;
  PointIndex index(points);
  order.reserve(points.size());
  int cur = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    order.push_back(cur);
    // Removed before the search, or the nearest point left would be cur itself.
    index.remove(cur);
    if (k + 1 < points.size()) cur = index.nearest_alive(points[cur]);
  }
  return order;
}

std::vector<std::vector<int>> neighbours_within(const std::vector<Point5>& points, double degrees) {
  const PointIndex index(points);
  const int n = static_cast<int>(points.size());
  std::vector<std::vector<int>> out(n);
  // A little slack on the chord, then the exact angle decides.
  const double chord = chord_of_degrees(degrees) * (1 + 1e-9) + 1e-12;
#pragma omp parallel for schedule(dynamic, 256)
  for (int i = 0; i < n; ++i) {
    index.within(points[i], chord, [&](int j, double) {
      if (j != i && angular_distance(points[i], points[j]) <= degrees) out[i].push_back(j);
    });
    // The tree visits points in its own order, and callers are promised ascending indices.
    std::sort(out[i].begin(), out[i].end());
  }

  return out;
}

Spacing spacing_of(const std::vector<double>& angles) {
  Spacing s;
  if (angles.empty()) return s;
  for (double a : angles) {
    s.mean += a;
    s.largest = std::max(s.largest, a);
  }
  s.mean /= static_cast<double>(angles.size());
  return s;
}

}  // namespace zak::stress
