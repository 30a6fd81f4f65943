// The pruned form of the search against the plain reference form: the same
// hits (and on one thread the same console) for every kernel set, layout and
// thread count, on grids in structured and in random order, with ties made
// on purpose; its tables and kernels against plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "search/checkpoint_file.h"
#include "search/kernels.h"
#include "search/pruned_tables.h"
#include "search/search.h"
#include "search/search_tables.h"
#include "search_cases.h"
#include "synthetic.h"
#include "test_support.h"

namespace zak {
namespace {

Tables sized_like(const Tables& t) {
  Tables out;
  out.n_grid = t.n_grid;
  out.n_data = t.n_data;
  const std::size_t n = std::max<std::size_t>(t.n_grid * t.n_data, 1);
  out.fitness.reset(new std::int8_t[n]());
  out.match.reset(new std::uint8_t[n]());
  return out;
}

// Grid point g of the result is grid point from[g] of t.
Tables with_points(const Tables& t, const std::vector<std::size_t>& from) {
  Tables out = sized_like(t);
  for (std::size_t d = 0; d < t.n_data; ++d)
    for (std::size_t g = 0; g < t.n_grid; ++g) {
      out.fitness[d * t.n_grid + g] = t.fitness_row(d)[from[g]];
      out.match[d * t.n_grid + g] = t.match_row(d)[from[g]];
    }
  return out;
}

// The grid points in a random order (a fixed shuffle).
Tables shuffled(const Tables& t, std::uint32_t seed) {
  std::vector<std::size_t> from(t.n_grid);
  std::iota(from.begin(), from.end(), 0);
  std::mt19937 rng(seed);
  for (std::size_t i = from.size(); i > 1; --i) std::swap(from[i - 1], from[rng() % i]);
  return with_points(t, from);
}

// A grid in which every fifth point repeats another one far from it in
// number, and one stretch of points is the same point over and over.
Tables with_repeated_points(const Tables& t) {
  std::vector<std::size_t> from(t.n_grid);
  std::iota(from.begin(), from.end(), 0);
  for (std::size_t g = 0; g < t.n_grid; ++g)
    if (g % 5 == 3) from[g] = (g * 37 + 11) % t.n_grid;
  for (std::size_t g = t.n_grid / 3; g < t.n_grid / 3 + std::min<std::size_t>(t.n_grid / 10, 90); ++g)
    from[g] = t.n_grid / 2;
  return with_points(t, from);
}

// Equal fitness rows: every third datum repeats the one before it.
Tables with_equal_rows(const Tables& t) {
  Tables out = sized_like(t);
  for (std::size_t d = 0; d < t.n_data; ++d) {
    const std::size_t src = d % 3 == 2 ? d - 1 : d;
    std::copy(t.fitness_row(src), t.fitness_row(src) + t.n_grid, out.fitness.get() + d * t.n_grid);
    std::copy(t.match_row(src), t.match_row(src) + t.n_grid, out.match.get() + d * t.n_grid);
  }
  return out;
}

// Tables where the best point often does not match: most data fit around
// one stretch of the grid, the others around two more, with noise; each
// datum matches only there, where its fitness passes a threshold of its own
// (some high), with holes, and most data fit the next stretch nearly as well
// without matching there.
// Points of a high sum where some datum does not match then beat the
// matching ones, inside the matching words and in blocks far from them.
Tables varied_tables(const RandomTablesShape& shape) {
  Tables t;
  t.n_grid = static_cast<std::size_t>(shape.n_grid);
  t.n_data = static_cast<std::size_t>(shape.n_data);
  t.fitness.reset(new std::int8_t[std::max<std::size_t>(t.n_grid * t.n_data, 1)]);
  t.match.reset(new std::uint8_t[std::max<std::size_t>(t.n_grid * t.n_data, 1)]);
  std::mt19937 rng(shape.seed);
  auto uniform = [&rng] { return static_cast<double>(rng()) / 4294967296.0; };
  const double n = shape.n_grid;
  const double centres[] = {uniform() * n, uniform() * n, uniform() * n};
  const double step = 256.0 / std::max(shape.levels - 1, 1);
  for (std::size_t d = 0; d < t.n_data; ++d) {
    const std::size_t home = uniform() < 0.8 ? 0 : 1 + rng() % 2, decoy = (home + 1) % 3;
    const double c = centres[home] + n * 0.05 * (uniform() - 0.5);
    const double c2 = centres[decoy] + n * 0.05 * (uniform() - 0.5);
    const double width = n * (0.05 + 0.25 * uniform()) + 1;
    const double drop = uniform() < 0.3 ? 1000 : 15 * uniform();  // some data have no second stretch
    const int threshold = static_cast<int>(rng() % 3) * 40 - 20;
    for (std::size_t g = 0; g < t.n_grid; ++g) {
      const double x = static_cast<double>(g);
      const double at_home = 110 - 220 * std::fabs(x - c) / width + 20 * (uniform() - 0.5);
      const double elsewhere = 110 - drop - 220 * std::fabs(x - c2) / width + 20 * (uniform() - 0.5);
      double v = std::max(at_home, elsewhere);
      v = std::round(std::clamp(v, -128.0, 127.0) / step) * step;
      const int f = static_cast<int>(std::clamp(v, -128.0, 127.0));
      t.fitness[d * t.n_grid + g] = static_cast<std::int8_t>(f);
      t.match[d * t.n_grid + g] = at_home >= elsewhere && f > threshold && uniform() > 0.15 ? 0xFF : 0x00;
    }
  }
  return t;
}

struct GridCase {
  const char* name;
  RandomTablesShape shape;
  Tables (*make)(const RandomTablesShape&);
};

// Grids where each datum fits around a stretch of the grid, some with few
// fitness levels for many ties, some of several groups of blocks, one
// shorter than a block.
std::vector<GridCase> grid_cases() {
  return {
      {"structured", {14, 700, 201, 40, 1, 1}, random_tables},
      {"few_levels", {12, 513, 3, 0, 0, 2}, random_tables},
      {"shorter_than_a_block", {10, 37, 9, 10, 0, 12}, random_tables},
      {"varied", {16, 1100, 256, 0, 0, 13}, varied_tables},
      {"varied_few_levels", {14, 900, 6, 0, 0, 14}, varied_tables},
      {"varied_groups_of_blocks", {13, 3000, 256, 0, 0, 15}, varied_tables},
  };
}

struct Variant {
  const char* name;
  Tables (*make)(const Tables&);
};
const Variant variants[] = {
    {"as_drawn", [](const Tables& t) { return with_points(t, [&] {
                                         std::vector<std::size_t> f(t.n_grid);
                                         std::iota(f.begin(), f.end(), 0);
                                         return f;
                                       }()); }},
    {"random_order", [](const Tables& t) { return shuffled(t, 7); }},
    {"repeated_points", [](const Tables& t) { return shuffled(with_repeated_points(t), 8); }},
    {"equal_rows", [](const Tables& t) { return with_equal_rows(shuffled(t, 9)); }},
};

const PrunedLayout layouts[] = {{64, false}, {32, false}, {64, true}};

std::string layout_name(const PrunedLayout& l) {
  return std::string(l.file_order ? "file order" : "similarity order") + " block " + std::to_string(l.block);
}

TEST(PrunedSearch, SameHitsAndConsoleAsReferenceOnEveryGridAndLayout) {
  PrunedCounts seen;
  for (const GridCase& gc : grid_cases())
    for (const Variant& v : variants) {
      const Tables tables = v.make(gc.make(gc.shape));
      for (int k : {4, 5})
        for (bool focal : {false, true})
          for (std::int32_t nrandom : {0, 1500}) {
            const test::SearchCase c{gc.name, gc.shape, k, focal, nrandom};
            if (focal && nrandom != 0 && gc.shape.n_data / 2 < k) continue;  // cannot be drawn
            const test::SearchOutcome want = test::run_search_on(tables, c, 1, nullptr);
            for (const PrunedLayout& layout : layouts)
              for (const KernelSet* ks : kernel_sets()) {
                SCOPED_TRACE(std::string(gc.name) + " " + v.name + " k=" + std::to_string(k) +
                             (focal ? " focal" : " geological") + (nrandom ? " random " : " every ") +
                             layout_name(layout) + " " + ks->name);
                const test::SearchOutcome got = test::run_search_on(tables, c, 1, ks, SearchForm::pruned, layout);
                EXPECT_EQ(got.hits, want.hits);
                EXPECT_EQ(got.console, want.console);
              }
            for (int threads : {2, 5}) {
              const test::SearchOutcome got = test::run_search_on(tables, c, threads, &kernels(), SearchForm::pruned);
              EXPECT_EQ(got.hits, want.hits) << gc.name << " " << v.name << " k=" << k << " threads=" << threads;
            }
          }
      // What the proofs did on these tables, to show below that every path ran.
      const SearchTables t(tables, SearchForm::pruned);
      for (int k : {4, 5}) {
        SearchPlan plan;
        plan.k = k;
        test::ConsoleCapture fx;
        search(plan, t, RandomGenerator{}, {fx.console, 1});
      }
      seen += t.pruned->counted();
    }
  // The fixtures reach every way a subset ends: a hit, c* beaten by a point
  // that does not match among the matching words or in a scanned block; and
  // blocks bounded, summed into the prefix cache and scanned.
  EXPECT_GT(seen.hits, 1000);
  EXPECT_GT(seen.subsets - seen.hits - seen.beaten, 100);
  EXPECT_GT(seen.beaten, 100);
  EXPECT_GT(seen.bounded, 500);
  EXPECT_GT(seen.filled, 500);
  EXPECT_GT(seen.blocks, 500);
}

// Sums at the very ends of the 16-bit range the kernels see: every fitness
// at -128 (the padding's own value) or at 127, with some data matching
// nowhere, on grids that end inside a block.
TEST(PrunedSearch, ExtremeFitnessNeitherLosesToPaddingNorOverflows) {
  for (int value : {-128, 127, -1})
    for (int n_grid : {1, 63, 65, 130, 2049}) {
      Tables t;
      t.n_grid = static_cast<std::size_t>(n_grid);
      t.n_data = 9;
      t.fitness.reset(new std::int8_t[t.n_grid * t.n_data]);
      t.match.reset(new std::uint8_t[t.n_grid * t.n_data]);
      for (std::size_t i = 0; i < t.n_grid * t.n_data; ++i) {
        t.fitness[i] = static_cast<std::int8_t>(value == -1 ? (i * 7919 % 256) - 128 : value);
        t.match[i] = (i / t.n_grid != 4 && i % 3 != 1) ? 0xFF : 0x00;
      }
      for (int k : {4, 5}) {
        const test::SearchCase c{"extreme", {}, k, false, 0};
        const test::SearchOutcome want = test::run_search_on(t, c, 1, nullptr);
        for (const PrunedLayout& layout : layouts) {
          const test::SearchOutcome got = test::run_search_on(t, c, 1, &kernels(), SearchForm::pruned, layout);
          EXPECT_EQ(got.hits, want.hits) << value << " " << n_grid << " k=" << k << " " << layout_name(layout);
        }
      }
    }
}

TEST(PrunedTables, PermutedRowsBlockBoundsAndNumbers) {
  const Tables tables = shuffled(random_tables({7, 1500, 201, 30, 1, 3}), 4);
  for (const PrunedLayout& layout : layouts) {
    SCOPED_TRACE(layout_name(layout));
    const SearchTables s(tables, SearchForm::pruned, 3, layout);
    const PrunedTables& p = *s.pruned;
    ASSERT_EQ(p.block, layout.block);
    ASSERT_EQ(p.stride % p.block, 0u);
    ASSERT_EQ(p.stride % 256, 0u);
    ASSERT_GE(p.stride, tables.n_grid);
    // The original numbers are a permutation of the grid, then padding.
    std::vector<int> seen(tables.n_grid, 0);
    for (std::size_t i = 0; i < p.stride; ++i) {
      const std::int32_t g = p.original.data()[i];
      if (i < tables.n_grid) {
        ASSERT_GE(g, 0);
        ASSERT_LT(static_cast<std::size_t>(g), tables.n_grid);
        ++seen[static_cast<std::size_t>(g)];
        if (layout.file_order) {
          ASSERT_EQ(static_cast<std::size_t>(g), i);
        }
      } else {
        ASSERT_EQ(g, PrunedTables::padding_number);
      }
    }
    for (int n : seen) ASSERT_EQ(n, 1);
    for (int d = 1; d <= 7; ++d) {
      for (std::size_t i = 0; i < p.stride; ++i) {
        const bool real = i < tables.n_grid;
        const std::size_t g = real ? static_cast<std::size_t>(p.original.data()[i]) : 0;
        ASSERT_EQ(p.F(d)[i], real ? tables.fitness_row(d - 1)[g] : PrunedTables::padding_fitness);
        ASSERT_EQ(SearchTables::bit(p.M(d), i), real && tables.match_row(d - 1)[g] == 0xFF);
      }
      for (std::size_t b = 0; b < p.block_stride; ++b) {
        int most = PrunedTables::padding_bound;  // blocks past the rows
        std::int32_t first = PrunedTables::padding_number;
        if (b < p.n_blocks) {
          most = -128;
          for (std::size_t i = b * p.block; i < (b + 1) * p.block; ++i) {
            most = std::max<int>(most, p.F(d)[i]);
            first = std::min(first, p.original.data()[i]);
          }
        }
        ASSERT_EQ(p.B(d)[b], most) << b;
        ASSERT_EQ(p.block_first.data()[b], first) << b;
      }
      for (std::size_t g = 0; g < p.group_stride; ++g) {
        int most = PrunedTables::padding_bound;
        for (std::size_t b = g * PrunedTables::group; b < (g + 1) * PrunedTables::group && b < p.block_stride; ++b)
          most = std::max<int>(most, p.B(d)[b]);
        ASSERT_EQ(p.G(d)[g], most) << g;
      }
    }
  }
}

// A checkpoint of one form resumes in the other: both give the rows in file
// order, and so the same fingerprint.
TEST(PrunedTables, FileOrderRowsAndFingerprintAsTheFullForm) {
  const Tables tables = shuffled(random_tables({6, 777, 201, 30, 1, 8}), 2);
  const SearchTables full(tables, SearchForm::full);
  SearchPlan plan;
  const std::string print = job_fingerprint(plan, full, false);
  for (const PrunedLayout& layout : layouts) {
    const SearchTables pruned(tables, SearchForm::pruned, 2, layout);
    for (int d = 1; d <= 6; ++d) {
      std::vector<std::int16_t> f1(777), f2(777);
      std::vector<std::uint64_t> m1(13), m2(13, ~std::uint64_t{0});
      full.file_order_row(d, f1.data(), m1.data());
      pruned.file_order_row(d, f2.data(), m2.data());
      EXPECT_EQ(f1, f2) << layout_name(layout);
      EXPECT_EQ(m1, m2) << layout_name(layout);
    }
    EXPECT_EQ(job_fingerprint(plan, pruned, false), print) << layout_name(layout);
  }
}

TEST(PrunedTables, SimilarityOrderIsAPermutationForAnyThreadCount) {
  const Tables tables = shuffled(random_tables({9, 5000, 201, 30, 0, 5}), 6);
  const std::vector<std::int32_t> one = similarity_order(tables, 64, 1);
  std::vector<std::int32_t> sorted = one;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<std::int32_t>(i));
  for (int threads : {2, 7}) EXPECT_EQ(similarity_order(tables, 64, threads), one);
  // A grid whose points are all alike keeps its order.
  Tables flat = sized_like(tables);
  EXPECT_EQ(similarity_order(flat, 32, 3), [&] {
    std::vector<std::int32_t> ids(flat.n_grid);
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
  }());
}

TEST(PrunedKernels, RowSumsWithBlockMaximaMatchPlainLoops) {
  std::mt19937 rng(5);
  for (std::size_t block : {32, 64}) {
    const std::size_t n = 8 * 256;
    std::vector<std::int16_t> a(n), b(n);
    std::vector<std::int8_t> a8(n), b8(n);
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = static_cast<std::int16_t>(static_cast<int>(rng() % 1001) - 500);
      b[i] = static_cast<std::int16_t>(static_cast<int>(rng() % 1001) - 500);
      a8[i] = static_cast<std::int8_t>(rng());
      b8[i] = static_cast<std::int8_t>(rng());
    }
    for (const KernelSet* ks : kernel_sets()) {
      SCOPED_TRACE(std::string(ks->name) + " block " + std::to_string(block));
      // The block bounds' rows: a multiple of 64 elements, added in place.
      std::vector<std::int16_t> bounds(a.begin(), a.begin() + 320);
      ks->add_rows(bounds.data(), bounds.data(), b.data(), 320);
      for (std::size_t i = 0; i < 320; ++i) ASSERT_EQ(bounds[i], a[i] + b[i]);
      std::vector<std::int16_t> sum(n), most(n / block);
      ks->add_rows_max(sum.data(), most.data(), a.data(), b.data(), n, block);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(sum[i], a[i] + b[i]);
      for (std::size_t j = 0; j < n / block; ++j)
        ASSERT_EQ(most[j], *std::max_element(sum.begin() + static_cast<long>(j * block),
                                             sum.begin() + static_cast<long>((j + 1) * block)));
      for (bool wide : {false, true})
        for (bool with_max : {false, true}) {
          std::vector<std::int16_t> s(n), m(n / block, 7);
          ks->add_fitness(s.data(), with_max ? m.data() : nullptr, wide ? a.data() : nullptr, a8.data(), b8.data(), n,
                          block);
          for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(s[i], (wide ? a[i] : a8[i]) + b8[i]);
          for (std::size_t j = 0; j < n / block; ++j)
            ASSERT_EQ(m[j], with_max ? *std::max_element(s.begin() + static_cast<long>(j * block),
                                                         s.begin() + static_cast<long>((j + 1) * block))
                                     : 7);
        }
    }
  }
}

// The flat-fitness check stops once it has decided, on any number of
// threads (one a MiB of fitness): the choice must not depend on where the flat rows lie. Half of
// the entries at their row's top or fewer keep the pruned form.
TEST(SearchForms, FlatRowsDecideWhereverTheyLie) {
  const char* before = std::getenv("ZAKARAN_SEARCH");
  const std::string saved = before ? before : "";
  unsetenv("ZAKARAN_SEARCH");
  struct Case {
    std::vector<int> flat_rows;  // of 8, every point at the row's top
    SearchForm want;
  } const cases[] = {
      {{0, 1, 2, 3}, SearchForm::full},  // with the other rows' tops, past half
      {{4, 5, 6, 7}, SearchForm::full},
      {{0, 2, 5, 7}, SearchForm::full},
      {{0, 1, 2}, SearchForm::pruned},
      {{5, 6, 7}, SearchForm::pruned},
      {{}, SearchForm::pruned},
  };
  for (const Case& c : cases) {
    Tables t = random_tables({8, 400000, 201, 30, 0, 1});  // 3 MiB: a team of up to 3
    for (int d : c.flat_rows) std::fill_n(t.fitness.get() + static_cast<std::size_t>(d) * t.n_grid, t.n_grid, 50);
    for (int threads : {1, 3, 8})
      EXPECT_EQ(chosen_search_form(t, threads), c.want) << c.flat_rows.size() << " flat rows, " << threads << " threads";
  }
  if (before) setenv("ZAKARAN_SEARCH", saved.c_str(), 1);
}

TEST(SearchForms, ChosenByTheEnvironmentOrByTheTables) {
  const char* before = std::getenv("ZAKARAN_SEARCH");
  const std::string saved = before ? before : "";
  unsetenv("ZAKARAN_SEARCH");
  const Tables big = random_tables({8, 6000, 201, 30, 0, 1});
  const Tables tiny = random_tables({8, 255, 201, 30, 0, 1});
  const Tables two_levels = random_tables({8, 6000, 2, 0, 0, 1});  // each datum's top on a stretch
  Tables flat = random_tables({8, 6000, 201, 30, 0, 1});
  for (std::size_t i = 0; i < flat.n_grid * flat.n_data; ++i) flat.fitness[i] = 50;
  EXPECT_EQ(chosen_search_form(big), SearchForm::pruned);
  EXPECT_EQ(chosen_search_form(random_tables({8, 256, 201, 30, 0, 1})), SearchForm::pruned);
  EXPECT_EQ(chosen_search_form(two_levels), SearchForm::pruned);
  EXPECT_EQ(chosen_search_form(tiny), SearchForm::full);
  EXPECT_EQ(chosen_search_form(flat), SearchForm::full);
  EXPECT_EQ(SearchTables(big).form, SearchForm::pruned);
  EXPECT_NE(SearchTables(big).pruned, nullptr);
  EXPECT_EQ(SearchTables(tiny).pruned, nullptr);
  setenv("ZAKARAN_SEARCH", "full", 1);
  EXPECT_EQ(chosen_search_form(big), SearchForm::full);
  setenv("ZAKARAN_SEARCH", "pruned", 1);
  EXPECT_EQ(chosen_search_form(tiny), SearchForm::pruned);
  setenv("ZAKARAN_SEARCH", "fastest", 1);  // not a form: the tables decide
  EXPECT_EQ(chosen_search_form(tiny), SearchForm::full);
  if (before)
    setenv("ZAKARAN_SEARCH", saved.c_str(), 1);
  else
    unsetenv("ZAKARAN_SEARCH");
}

}  // namespace
}  // namespace zak
