#pragma once
// A k-d tree over points of the unit sphere in five dimensions, searched by
// chord length (monotonic in the angle between points).
#include <cstdint>
#include <functional>
#include <vector>

#include "stress_space.h"

namespace zak::stress {

class PointIndex {
 public:
  explicit PointIndex(const std::vector<Point5>& points);

  // Calls visit(i, chord) for every point within chord length r of q.
  void within(const Point5& q, double r, const std::function<void(int, double)>& visit) const;
  // The nearest point other than `self` (-1 when there is none).
  int nearest(const Point5& q, int self) const;

  // Points can be removed; nearest_alive skips removed ones.
  void remove(int i);
  int nearest_alive(const Point5& q) const;

 private:
  struct Node {
    int begin, end;          // range in order_
    int left = -1, right = -1, parent = -1;
    int alive;
    Point5 lo, hi;           // bounding box
  };
  int build(int begin, int end, int parent);
  static double box_distance2(const Node& n, const Point5& q);
  void nearest_in(int node, const Point5& q, int self, bool alive_only, int& best, double& best_d2) const;

  const std::vector<Point5>& points_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
  std::vector<int> leaf_of_;
  std::vector<char> removed_;
};

double chord2(const Point5& a, const Point5& b);

}  // namespace zak::stress
