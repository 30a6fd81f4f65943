// The searches as plain scalar loops over the grid, step by step as the
// method describes them.
#include <vector>

#include "search/combinations.h"
#include "search/progress.h"
#include "search/search.h"

namespace zak {

namespace {

struct RefState {
  const Tables& tables;
  HitCounts& hits;
  int n, k, n_grid;
  bool focal;
  std::vector<std::int16_t> fitness16;  // n_grid x n_data, grid index fastest
  std::vector<std::vector<std::int16_t>> partial_sum;  // levels 0..k
  std::vector<std::vector<std::uint8_t>> partial_match;
  std::int32_t counter = 0;
  std::int32_t total = 0;
  ProgressDisplay display;
  int interval;
  int idx[6] = {0};

  RefState(const Tables& t, HitCounts& h, int kk, bool f, Console& console)
      : tables(t), hits(h), n(static_cast<int>(t.n_data)), k(kk), n_grid(static_cast<int>(t.n_grid)), focal(f),
        display(console), interval(f ? 1000 : 10000) {}

  const std::int16_t* F(int d) const { return fitness16.data() + static_cast<std::size_t>(d - 1) * n_grid; }
  const std::uint8_t* M(int d) const { return tables.match_row(static_cast<std::size_t>(d - 1)); }

  bool holds_conjugate_pair() const {
    for (int j = 1; j < k; ++j)
      if (idx[j] % 2 == 1 && idx[j + 1] == idx[j] + 1) return true;
    return false;
  }

  void level(int j, int from) {
    for (int i = from; i <= n - (k - j); ++i) {
      idx[j] = i;
      if (j == 1) { level(2, i + 1); continue; }
      auto& ps = partial_sum[j];
      const auto& prev = partial_sum[j - 1];
      const std::int16_t* f = F(i);
      if (j == 2) {
        const std::int16_t* f1 = F(idx[1]);
        for (int g = 0; g < n_grid; ++g) ps[g] = static_cast<std::int16_t>(f1[g] + f[g]);
        level(3, i + 1);
        continue;
      }
      if (j < k) {
        for (int g = 0; g < n_grid; ++g) ps[g] = static_cast<std::int16_t>(prev[g] + f[g]);
        auto& pm = partial_match[j];
        bool any = false;
        if (j == 3) {
          const std::uint8_t *m1 = M(idx[1]), *m2 = M(idx[2]), *m3 = M(i);
          for (int g = 0; g < n_grid; ++g) { pm[g] = m1[g] & m2[g] & m3[g]; any |= pm[g] != 0; }
        } else {
          const std::uint8_t* m = M(i);
          for (int g = 0; g < n_grid; ++g) { pm[g] = partial_match[j - 1][g] & m[g]; any |= pm[g] != 0; }
        }
        if (!any) {
          counter += static_cast<std::int32_t>(count_combinations(static_cast<std::int16_t>(n - i),
                                                                  static_cast<std::int8_t>(k - j)));
          continue;
        }
        level(j + 1, i + 1);
        continue;
      }
      // Innermost level: score the subset.
      ++counter;
      if (focal && holds_conjugate_pair()) continue;
      for (int g = 0; g < n_grid; ++g) ps[g] = static_cast<std::int16_t>(prev[g] + f[g]);
      const std::int32_t best = best_grid_point(ps.data(), n_grid);
      if ((partial_match[k - 1][best - 1] & 1) && (M(i)[best - 1] & 1)) ++hits[static_cast<std::size_t>(best - 1)];
      if (counter % interval == 0) display.record(counter, total);
    }
  }
};

void widen(const Tables& t, std::vector<std::int16_t>& out) {
  const std::size_t count = t.n_grid * t.n_data;
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = t.fitness[i];
}

HitCounts every_combination(const Tables& tables, int k, bool focal, Console& console) {
  HitCounts hits(tables.n_grid, 0);
  RefState s(tables, hits, k, focal, console);
  s.partial_sum.assign(static_cast<std::size_t>(k) + 1, std::vector<std::int16_t>(static_cast<std::size_t>(s.n_grid)));
  s.partial_match.assign(static_cast<std::size_t>(k) + 1, std::vector<std::uint8_t>(static_cast<std::size_t>(s.n_grid)));
  widen(tables, s.fitness16);
  s.total = static_cast<std::int32_t>(count_combinations(static_cast<std::int16_t>(s.n), static_cast<std::int8_t>(k)));
  s.display.header();
  s.display.open();
  s.counter = 0;
  s.level(1, 1);
  s.display.close();
  return hits;
}

HitCounts random_subsets(const SearchPlan& plan, const Tables& tables, RandomGenerator& rng, Console& console) {
  ProgressDisplay display(console);
  display.header();
  HitCounts hits(tables.n_grid, 0);
  const int n_grid = static_cast<int>(tables.n_grid);
  const int n_data = static_cast<int>(tables.n_data);
  const int k = plan.k;
  std::vector<std::int16_t> sum(static_cast<std::size_t>(n_grid));
  std::vector<std::int16_t> fitness16;
  widen(tables, fitness16);
  display.open();
  std::vector<std::uint8_t> flags(static_cast<std::size_t>(n_data) + 1);
  std::int16_t subset[5];
  for (std::int32_t i = 1; i <= plan.random_subsets; ++i) {
    if (i % 1000 == 0) display.record(i, plan.random_subsets);
    draw_subset(rng, n_data, k, plan.kind, flags, subset);
    if (n_grid == 0) continue;  // nothing to score on an empty grid
    for (int j = 0; j < k; ++j) {
      const std::int16_t* f = fitness16.data() + static_cast<std::size_t>(subset[j] - 1) * n_grid;
      for (int g = 0; g < n_grid; ++g) sum[g] = static_cast<std::int16_t>(j == 0 ? f[g] : sum[g] + f[g]);
    }
    const std::int32_t best = best_grid_point(sum.data(), n_grid);
    std::uint8_t m = 0xFF;
    for (int j = 0; j < k; ++j) m &= tables.match_row(static_cast<std::size_t>(subset[j] - 1))[best - 1];
    if (m & 1) ++hits[static_cast<std::size_t>(best - 1)];
  }
  display.close();
  return hits;
}

}  // namespace

HitCounts search_reference(const SearchPlan& plan, const Tables& tables, RandomGenerator& rng, Console& console) {
  if (plan.is_random()) return random_subsets(plan, tables, rng, console);
  return every_combination(tables, plan.k, plan.kind == DataKind::focal, console);
}

}  // namespace zak
