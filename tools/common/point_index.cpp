#include "point_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zak::stress {

namespace {
constexpr int leaf_size = 8;
}

double chord2(const Point5& a, const Point5& b) {
  double s = 0;
  for (int k = 0; k < 5; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

PointIndex::PointIndex(const std::vector<Point5>& points)
    : points_(points), order_(points.size()), leaf_of_(points.size(), -1), removed_(points.size(), 0) {
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  nodes_.reserve(2 * points.size() / leaf_size + 2);
  if (!points.empty()) build(0, static_cast<int>(points.size()), -1);
}

int PointIndex::build(int begin, int end, int parent) {
  const int id = static_cast<int>(nodes_.size());
  nodes_.push_back(Node{begin, end, -1, -1, parent, end - begin, {}, {}});
  Point5 lo, hi;
  lo.fill(std::numeric_limits<double>::max());
  hi.fill(-std::numeric_limits<double>::max());
  for (int i = begin; i < end; ++i)
    for (int k = 0; k < 5; ++k) {
      lo[k] = std::min(lo[k], points_[order_[i]][k]);
      hi[k] = std::max(hi[k], points_[order_[i]][k]);
    }
  nodes_[id].lo = lo;
  nodes_[id].hi = hi;
  if (end - begin <= leaf_size) {
    for (int i = begin; i < end; ++i) leaf_of_[order_[i]] = id;
    return id;
  }
  int axis = 0;
  for (int k = 1; k < 5; ++k)
    if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
  const int mid = (begin + end) / 2;
  // Ties broken by index so that the tree, and every result, is deterministic.
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end, [&](int a, int b) {
    return points_[a][axis] < points_[b][axis] || (points_[a][axis] == points_[b][axis] && a < b);
  });
  const int l = build(begin, mid, id);
  const int r = build(mid, end, id);
  nodes_[id].left = l;
  nodes_[id].right = r;
  return id;
}

double PointIndex::box_distance2(const Node& n, const Point5& q) {
  double s = 0;
  for (int k = 0; k < 5; ++k) {
    const double d = q[k] < n.lo[k] ? n.lo[k] - q[k] : (q[k] > n.hi[k] ? q[k] - n.hi[k] : 0.0);
    s += d * d;
  }
  return s;
}

void PointIndex::within(const Point5& q, double r, const std::function<void(int, double)>& visit) const {
  if (nodes_.empty()) return;
  const double r2 = r * r;
  std::vector<int> stack = {0};
  while (!stack.empty()) {
    const Node& n = nodes_[stack.back()];
    stack.pop_back();
    if (box_distance2(n, q) > r2) continue;
    if (n.left < 0) {
      for (int i = n.begin; i < n.end; ++i) {
        const double d2 = chord2(points_[order_[i]], q);
        if (d2 <= r2) visit(order_[i], std::sqrt(d2));
      }
    } else {
      stack.push_back(n.right);
      stack.push_back(n.left);
    }
  }
}

void PointIndex::nearest_in(int id, const Point5& q, int self, bool alive_only, int& best, double& best_d2) const {
  const Node& n = nodes_[id];
  if (alive_only && n.alive == 0) return;
  if (box_distance2(n, q) >= best_d2) return;
  if (n.left < 0) {
    for (int i = n.begin; i < n.end; ++i) {
      const int p = order_[i];
      if (p == self || (alive_only && removed_[p])) continue;
      const double d2 = chord2(points_[p], q);
      if (d2 < best_d2 || (d2 == best_d2 && p < best)) {
        best_d2 = d2;
        best = p;
      }
    }
    return;
  }
  // Nearer child first, so that the far one is usually pruned.
  const double dl = box_distance2(nodes_[n.left], q), dr = box_distance2(nodes_[n.right], q);
  if (dl <= dr) {
    nearest_in(n.left, q, self, alive_only, best, best_d2);
    nearest_in(n.right, q, self, alive_only, best, best_d2);
  } else {
    nearest_in(n.right, q, self, alive_only, best, best_d2);
    nearest_in(n.left, q, self, alive_only, best, best_d2);
  }
}

int PointIndex::nearest(const Point5& q, int self) const {
  int best = -1;
  double d2 = std::numeric_limits<double>::infinity();
  if (!nodes_.empty()) nearest_in(0, q, self, false, best, d2);
  return best;
}

void PointIndex::remove(int i) {
  if (removed_[i]) return;
  removed_[i] = 1;
  for (int n = leaf_of_[i]; n >= 0; n = nodes_[n].parent) --nodes_[n].alive;
}

int PointIndex::nearest_alive(const Point5& q) const {
  int best = -1;
  double d2 = std::numeric_limits<double>::infinity();
  if (!nodes_.empty()) nearest_in(0, q, -1, true, best, d2);
  return best;
}

}  // namespace zak::stress
