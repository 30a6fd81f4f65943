#include "search/pieces.h"

#include <algorithm>

#include "search/combinations.h"

namespace zak {

void merge(SearchCounts& into, const SearchCounts& part) {
  if (into.hits.empty()) into.hits.assign(part.hits.size(), 0);
  const std::size_t n = std::min(into.hits.size(), part.hits.size());
  for (std::size_t g = 0; g < n; ++g) into.hits[g] += part.hits[g];
  into.subsets += part.subsets;
}

void PieceSet::add(PieceRange r) {
  if (r.empty()) return;
  // The first range that ends at or after r.begin: r joins it and what follows while they touch.
  auto first = std::lower_bound(ranges_.begin(), ranges_.end(), r.begin,
                                [](const PieceRange& x, std::int64_t b) { return x.end < b; });
  auto last = first;
  while (last != ranges_.end() && last->begin <= r.end) {
    r.begin = std::min(r.begin, last->begin);
    r.end = std::max(r.end, last->end);
    ++last;
  }
  first = ranges_.erase(first, last);
  ranges_.insert(first, r);
}

std::int64_t PieceSet::count() const {
  std::int64_t c = 0;
  for (const PieceRange& r : ranges_) c += r.size();
  return c;
}

std::vector<PieceRange> PieceSet::missing(std::int64_t total) const {
  std::vector<PieceRange> out;
  std::int64_t at = 0;
  for (const PieceRange& r : ranges_) {
    if (r.begin >= total) break;
    if (r.begin > at) out.push_back({at, r.begin});
    at = std::max(at, r.end);
  }
  if (at < total) out.push_back({at, total});
  return out;
}

std::vector<std::array<std::int16_t, 2>> subtree_prefixes(int n, int k) {
  std::vector<std::array<std::int16_t, 2>> prefixes;
  for (int i1 = 1; i1 <= n - (k - 1); ++i1)
    for (int i2 = i1 + 1; i2 <= n - (k - 2); ++i2)
      prefixes.push_back({static_cast<std::int16_t>(i1), static_cast<std::int16_t>(i2)});
  return prefixes;
}

std::int64_t piece_count(const SearchPlan& plan, std::size_t n_data) {
  if (plan.k != 4 && plan.k != 5) return 0;
  if (plan.is_random()) return plan.random_subsets > 0 ? plan.random_subsets : 0;
  // (i1, i2) with 1 <= i1 < i2 <= n - (k - 2): C(n - k + 2, 2) prefixes.
  const std::int64_t m = static_cast<std::int64_t>(n_data) - plan.k + 2;
  return m >= 2 ? m * (m - 1) / 2 : 0;
}

std::int64_t subsets_in(const SearchPlan& plan, std::size_t n_data, PieceRange r) {
  const std::int64_t total = piece_count(plan, n_data);
  r.begin = std::max<std::int64_t>(r.begin, 0);
  r.end = std::min(r.end, total);
  if (r.empty()) return 0;
  if (plan.is_random()) return r.size();
  const int n = static_cast<int>(n_data);
  const auto prefixes = subtree_prefixes(n, plan.k);
  std::int64_t s = 0;
  for (std::int64_t j = r.begin; j < r.end; ++j)
    s += count_combinations(static_cast<std::int16_t>(n - prefixes[static_cast<std::size_t>(j)][1]),
                            static_cast<std::int8_t>(plan.k - 2));
  return s;
}

void skip_draws(const SearchPlan& plan, std::size_t n_data, RandomGenerator& rng, std::int64_t draws) {
  std::vector<std::uint8_t> flags(n_data + 1);
  std::int16_t subset[5];
  for (std::int64_t i = 0; i < draws; ++i) draw_subset(rng, static_cast<int>(n_data), plan.k, plan.kind, flags, subset);
}

}  // namespace zak
