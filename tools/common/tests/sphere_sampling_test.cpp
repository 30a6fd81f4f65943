/*
 * Checks the sphere sampling and the tree behind it: points repeat for a seed, relaxation evens
 * out the spacing, the index finds what a brute-force search finds, and the locality order visits
 * each point once. All seeds are fixed, so the statistical bounds are tried on the same points on
 * every run.
 */
#include "sphere_sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "point_index.h"

namespace zak::stress {
namespace {

double norm(const Point5& p) {
  double s = 0;
  for (double c : p) s += c * c;
  return std::sqrt(s);
}

TEST(SphereSamplingTest, SameSeedSamePointsOnTheSphere) {
  const auto a = even_sphere_points(300, 5), b = even_sphere_points(300, 5), c = even_sphere_points(300, 6);
  ASSERT_EQ(a.size(), 300u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (const Point5& p : a) EXPECT_NEAR(norm(p), 1.0, 1e-12);
  // Fewer than two points skip the relaxation, as there is nothing to push against.
  EXPECT_TRUE(even_sphere_points(0, 1).empty());
  EXPECT_EQ(even_sphere_points(1, 1).size(), 1u);
}

TEST(SphereSamplingTest, RelaxedPointsAreEvenerThanRandomOnes) {
  const int n = 2000;
  const Spacing even = spacing_of(nearest_neighbour_angles(even_sphere_points(n, 1)));
  const Spacing rnd = spacing_of(nearest_neighbour_angles(random_sphere_points(n, 1)));
  std::printf("n = %d: even mean %.2f largest %.2f, random mean %.2f largest %.2f degrees\n", n, even.mean,
              even.largest, rnd.mean, rnd.largest);
    std::fflush(stdout);  // before the next run forks
  // Largest over mean is 1 for perfectly equal spacing and does not depend on the unit of the
  // angles.
  EXPECT_LT(even.largest / even.mean, 1.35);
  EXPECT_GT(rnd.largest / rnd.mean, 1.6);
  // No hole: every random probe lies within about one spacing of a grid point.
  const auto grid = even_sphere_points(n, 1);
  const PointIndex index(grid);
  double worst = 0;
  // The probes are not grid points, so self is -1 and no point is left out of the search.
  for (const Point5& q : random_sphere_points(5000, 99))
    worst = std::max(worst, angular_distance(q, grid[index.nearest(q, -1)]));
  std::printf("largest distance of a probe to the grid: %.2f degrees\n", worst);
    std::fflush(stdout);  // before the next run forks
  EXPECT_LT(worst, even.largest);
}

TEST(SphereSamplingTest, IndexQueriesAgreeWithBruteForce) {
  const auto pts = random_sphere_points(600, 3);
  const auto nn = nearest_neighbour_angles(pts);
  const auto lists = neighbours_within(pts, 25.0);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Larger than any angle in degrees, so the first other point replaces it.
    double best = 1e9;
    std::vector<int> want;
    for (std::size_t j = 0; j < pts.size(); ++j) {
      if (j == i) continue;
      const double d = angular_distance(pts[i], pts[j]);
      best = std::min(best, d);
      if (d <= 25.0) want.push_back(static_cast<int>(j));
    }
    // The index compares chords and this loop angles, but both pick the same neighbour and take
    // its angle from the same function.
    EXPECT_DOUBLE_EQ(nn[i], best);
    // The inner loop fills want in ascending order, as neighbours_within sorts its lists, so the
    // two compare directly.
    EXPECT_EQ(lists[i], want);
  }
}

TEST(SphereSamplingTest, LocalityOrderVisitsEveryPointInShortSteps) {
  const auto pts = even_sphere_points(2000, 2);
  const auto order = locality_order(pts);
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the order must read 0, 1, 2 and so on, which rules out both repeats and gaps.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(sorted[i], i);
  EXPECT_EQ(order[0], 0);
  std::vector<double> steps;
  for (std::size_t i = 1; i < order.size(); ++i) steps.push_back(angular_distance(pts[order[i - 1]], pts[order[i]]));
  std::sort(steps.begin(), steps.end());
  const double median = steps[steps.size() / 2], mean_nn = spacing_of(nearest_neighbour_angles(pts)).mean;
  std::printf("median step %.2f, 95th percentile %.2f, mean spacing %.2f degrees\n", median,
              steps[steps.size() * 95 / 100], mean_nn);
    std::fflush(stdout);  // before the next run forks
  // A greedy chain leaves stray points behind and fetches them late with long jumps, so the bounds
  // are on the median and the 95th percentile, not on the longest step.
  EXPECT_LT(median, 1.3 * mean_nn);
  EXPECT_LT(steps[steps.size() * 95 / 100], 2.5 * mean_nn);
}

}  // namespace
}  // namespace zak::stress
