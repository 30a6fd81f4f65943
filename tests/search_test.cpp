#include <gtest/gtest.h>

#include <cmath>

#include "search/combinations.h"
#include "search/progress.h"
#include "search/random.h"
#include "search/search.h"
#include "test_support.h"

namespace zak {
namespace {

TEST(Combinations, LogarithmicBinomial) {
  struct C { int n, k; std::int64_t c; };
  const C cases[] = {{100, 5, 75287520}, {10, 0, 1}, {4, 5, 0}, {3, 5, -1}, {6, 5, 6}, {0, 5, -1},
                     {10, -1, 1},        {32767, 5, -1}, {167, 5, 1018963693}, {20, 4, 4845}};
  for (const auto& c : cases)
    EXPECT_EQ(count_combinations(static_cast<std::int16_t>(c.n), static_cast<std::int8_t>(c.k)), c.c)
        << c.n << " " << c.k;
  // Every coefficient below 2^31 is exact.
  for (int n = 5; n <= 300; n += 7) {
    const double exact = std::round(std::exp(std::lgamma(n + 1.0) - std::lgamma(6.0) - std::lgamma(n - 4.0)));
    if (exact < 2147483648.0) {
      EXPECT_EQ(count_combinations(static_cast<std::int16_t>(n), 5), static_cast<std::int64_t>(exact)) << n;
    }
  }
}

TEST(RandomGenerator, SequenceFromTheFixedSeed) {
  RandomGenerator g;
  g.seed_random(1, 1);
  const std::int32_t z[] = {2147482884, 2092764894, 1390461064, 715295839, 79337801, 347273588};
  for (int i = 0; i < 6; ++i) {
    const float u = g.uniform_random();
    if (i == 0) {
      EXPECT_EQ(g.s1(), 40014);
      EXPECT_EQ(g.s2(), 40692);
      EXPECT_EQ(u, 0.99999964f);
    }
    EXPECT_EQ(u, static_cast<float>(std::ldexp(static_cast<double>(z[i]), -31))) << i;
  }
}

TEST(RandomGenerator, SeedFolding) {
  RandomGenerator g;
  EXPECT_EQ(g.s1(), 2147483562);  // before any seeding
  g.seed_random(0, 0);
  EXPECT_EQ(g.s1(), 2147483562);
  EXPECT_EQ(g.s2(), 2147483398);
  g.seed_random(0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(g.s1(), 171);
  EXPECT_EQ(g.s2(), 499);
  g.seed_random(2147483563u, 2147483399u);
  EXPECT_EQ(g.s1(), 1);
  EXPECT_EQ(g.s2(), 1);
  g.seed_random();  // from the clock: any valid state
  EXPECT_GE(g.s1(), 1);
  EXPECT_LE(g.s1(), 2147483562);
  EXPECT_GE(g.s2(), 1);
  EXPECT_LE(g.s2(), 2147483398);
}

TEST(RandomGenerator, IndexStaysInRange) {
  const float top = 1.0f - std::ldexp(1.0f, -24), bottom = std::ldexp(1.0f, -31);
  EXPECT_EQ(random_index(top, 5), 5);
  for (int n : {1, 2, 7, 1000, 16777216}) {
    EXPECT_EQ(random_index(bottom, n), 1);
    EXPECT_LE(random_index(top, n), n);
  }
}

std::vector<std::vector<int>> draws(int n_data, int k, bool focal, int count) {
  const DataKind kind = focal ? DataKind::focal : DataKind::geological;
  RandomGenerator g;
  g.seed_random(1, 1);
  std::vector<std::uint8_t> flags(static_cast<std::size_t>(n_data) + 1);
  std::vector<std::vector<int>> out;
  for (int i = 0; i < count; ++i) {
    std::int16_t s[5];
    draw_subset(g, n_data, k, kind, flags, s);
    out.emplace_back(s, s + k);
  }
  return out;
}

TEST(RandomSubsets, DrawOrderFromTheFixedSeed) {
  using V = std::vector<std::vector<int>>;
  EXPECT_EQ(draws(10, 4, false, 3), (V{{1, 4, 7, 10}, {1, 2, 3, 7}, {2, 3, 7, 10}}));
  EXPECT_EQ(draws(10, 5, false, 3), (V{{1, 2, 4, 7, 10}, {1, 2, 3, 7, 10}, {1, 2, 3, 7, 10}}));
  EXPECT_EQ(draws(10, 4, true, 2), (V{{2, 3, 8, 10}, {2, 3, 7, 10}}));
  for (const auto& s : draws(12, 5, true, 200))  // never both planes of one mechanism
    for (std::size_t j = 1; j < s.size(); ++j) EXPECT_NE((s[j - 1] + 1) / 2, (s[j] + 1) / 2);
}

TEST(Progress, RecordFormat) {
  EXPECT_EQ(progress_record(10000, 75287520), "      10000 / 75287520");
  EXPECT_EQ(progress_record(10000, 75287520).size(), 22u);
  EXPECT_EQ(progress_record(10000, 1063958751), "      10000 /*********");
  std::ostringstream out;
  Console c(out);
  ProgressDisplay d(c);
  d.header();
  d.open();
  d.close();  // no record: the line stays empty
  EXPECT_EQ(out.str(), "   *      Main Loop      *\n");
}

// Tables of n_data data over n_grid grid points with the given values, and
// the hits and console of the searches run on them.
struct TableJob : test::ConsoleCapture {
  TableJob(int n_data, int n_grid, const std::vector<int>& fitness, const std::vector<int>& match) {
    tables.n_grid = static_cast<std::size_t>(n_grid);
    tables.n_data = static_cast<std::size_t>(n_data);
    const std::size_t n = static_cast<std::size_t>(n_data) * static_cast<std::size_t>(n_grid);
    tables.fitness.reset(new std::int8_t[n ? n : 1]);
    tables.match.reset(new std::uint8_t[n ? n : 1]);
    for (std::size_t i = 0; i < n; ++i) {
      tables.fitness[i] = static_cast<std::int8_t>(fitness.empty() ? 0 : fitness[i % fitness.size()]);
      tables.match[i] = (match.empty() ? 1 : match[i % match.size()]) ? 0xFF : 0x00;
    }
  }
  std::vector<int> hits() const { return std::vector<int>(found.begin(), found.end()); }
  Tables tables;
  HitCounts found;
};

SearchPlan plan_of(int k, bool focal, std::int32_t nrandom = 0) {
  SearchPlan plan;
  plan.k = k;
  plan.kind = focal ? DataKind::focal : DataKind::geological;
  plan.enumeration = nrandom != 0 ? SearchPlan::Enumeration::random : SearchPlan::Enumeration::exhaustive;
  plan.random_subsets = nrandom;
  return plan;
}

// The two forms, on one thread.
HitCounts reference_form(const SearchPlan& plan, TableJob& t, RandomGenerator& rng) {
  return search_reference(plan, t.tables, rng, t.console);
}
HitCounts fast_form(const SearchPlan& plan, TableJob& t, RandomGenerator& rng) {
  return search(plan, SearchTables(t.tables, SearchForm::full), rng, {t.console, 1});
}
HitCounts pruned_form(const SearchPlan& plan, TableJob& t, RandomGenerator& rng) {
  return search(plan, SearchTables(t.tables, SearchForm::pruned), rng, {t.console, 1});
}

using Search = HitCounts (*)(const SearchPlan&, TableJob&, RandomGenerator&);

// Every combination with the given form.
void search_all(Search form, TableJob& t, int k, bool focal) {
  RandomGenerator unused;
  t.found = form(plan_of(k, focal), t, unused);
}

class Exhaustive : public testing::TestWithParam<Search> {};

TEST_P(Exhaustive, EqualFitnessGoesToTheFirstGridPoint) {
  struct C { int n_data, k; bool focal; int hits; };
  const C cases[] = {{6, 5, false, 6}, {5, 5, false, 1}, {4, 5, false, 0}, {10, 5, true, 32},
                     {10, 4, true, 80}, {7, 4, false, 35}};
  for (const auto& c : cases) {
    TableJob t(c.n_data, 3, {7}, {});
    search_all(GetParam(), t, c.k, c.focal);
    EXPECT_EQ(t.hits(), (std::vector<int>{c.hits, 0, 0})) << c.n_data << " " << c.k << " " << c.focal;
  }
}

TEST_P(Exhaustive, BestPointChosenByFitnessBeforeTheMatch) {
  // Grid point 2 has the highest fitness for every datum, but datum 3 does
  // not match there; grid point 3 matches everything.
  std::vector<int> fitness, match;
  for (int d = 0; d < 6; ++d)
    for (int g = 0; g < 3; ++g) {
      fitness.push_back(g == 1 ? 50 : 10);
      match.push_back(g == 2 || (g == 1 && d != 2));
    }
  TableJob t(6, 3, fitness, match);
  search_all(GetParam(), t, 5, false);
  // Only the one subset without datum 3 counts, at grid point 2.
  EXPECT_EQ(t.hits(), (std::vector<int>{0, 1, 0}));
}

TEST_P(Exhaustive, DatumMatchingNowherePrunesEverySubsetWithIt) {
  std::vector<int> match;
  for (int d = 0; d < 7; ++d)
    for (int g = 0; g < 2; ++g) match.push_back(d != 0);
  TableJob t(7, 2, {3, 4}, match);
  search_all(GetParam(), t, 4, false);
  EXPECT_EQ(t.hits(), (std::vector<int>{0, 15}));  // C(6, 4) subsets without datum 1
}

TEST_P(Exhaustive, EmptyGridScoresNothing) {
  TableJob t(8, 0, {}, {});
  search_all(GetParam(), t, 5, false);
  EXPECT_TRUE(t.hits().empty());
  EXPECT_EQ(t.out.str(), "   *      Main Loop      *\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, Exhaustive,
                         testing::Values(Search(&reference_form), Search(&fast_form), Search(&pruned_form)),
                         [](const testing::TestParamInfo<Search>& p) {
                           return std::string(p.param == &reference_form ? "reference"
                                              : p.param == &fast_form    ? "fast"
                                                                         : "pruned");
                         });

TEST(RandomSearch, ScoresEveryDrawAndWritesProgressBeforeTheDraw) {
  for (Search form : {&reference_form, &fast_form, &pruned_form}) {
    TableJob t(10, 2, {1, 2}, {});
    RandomGenerator g;
    g.seed_random(1, 1);
    t.found = form(plan_of(4, false, 2000), t, g);
    EXPECT_EQ(t.hits(), (std::vector<int>{0, 2000}));
    EXPECT_EQ(t.out.str(), "   *      Main Loop      *\n\r       1000 /     2000\r       2000 /     2000\n");
  }
}

TEST(RandomSearch, EmptyGridAndNegativeCount) {
  TableJob t(10, 0, {}, {});
  RandomGenerator g;
  g.seed_random(1, 1);
  for (Search form : {&fast_form, &pruned_form}) {
    t.found = form(plan_of(5, true, 50), t, g);
    EXPECT_TRUE(t.hits().empty());
    TableJob u(10, 3, {1}, {});
    u.found = form(plan_of(5, false, -5), u, g);
    EXPECT_EQ(u.hits(), (std::vector<int>{0, 0, 0}));
  }
}

TEST(BestGridPoint, LowestAmongEquals) {
  const std::int16_t s[] = {-500, 3, 7, 7, -2};
  EXPECT_EQ(best_grid_point(s, 5), 3);
  const std::int16_t low[] = {-32768, -32768};
  EXPECT_EQ(best_grid_point(low, 2), 1);  // nothing beats the start: grid point 1
}

}  // namespace
}  // namespace zak
