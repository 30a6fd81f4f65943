// The fast searches and their kernels against the plain forms: every kernel
// set this processor runs, on rows and on synthetic jobs built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "search/kernels.h"
#include "search/search_tables.h"
#include "search_cases.h"
#include "synthetic.h"
#include "test_support.h"

namespace zak {
namespace {

std::size_t plain_argmax(const std::vector<std::int16_t>& p, const std::vector<std::int16_t>& f) {
  std::size_t best = 0;
  int running = -32768;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] + f[i] > running) {
      running = p[i] + f[i];
      best = i;
    }
  return best;
}

TEST(KernelSets, GenericAlwaysThereAndChosenSetIsOneOfThem) {
  ASSERT_NE(kernel_set("generic"), nullptr);
  EXPECT_EQ(kernel_set("sse9"), nullptr);
  bool found = false;
  for (const KernelSet* k : kernel_sets()) found |= k == &kernels();
  EXPECT_TRUE(found);
}

// Row pairs shaped to hit the corners of the block-wise maximum search.
struct RowCase {
  const char* name;
  std::size_t n_grid;  // real elements; the rest up to a whole block is padding
  int lo, hi;          // random values in [lo, hi]
  std::vector<std::pair<std::size_t, std::int16_t>> plant;  // p[i] = value, f[i] = 0
};

std::vector<RowCase> row_cases() {
  return {
      {"random_wide", 4096, -400, 400, {}},
      {"random_narrow_many_ties", 3000, -2, 2, {}},
      {"all_equal", 1024, 7, 7, {}},
      {"all_lowest", 700, -500, -500, {}},
      {"max_in_last_block", 2560, -100, 100, {{2559, 600}}},
      {"max_in_last_real_point", 300, -100, 100, {{299, 600}}},
      {"max_at_first_point", 2048, -100, 100, {{0, 600}}},
      {"tie_across_blocks", 4096, -100, 100, {{3000, 600}, {700, 600}, {3900, 600}}},
      {"tie_within_block", 1024, -100, 100, {{517, 600}, {513, 600}, {520, 600}}},
      {"tie_across_lanes_same_block", 512, -100, 100, {{300, 600}, {257, 600}, {511, 600}}},
      {"padding_not_multiple_of_block", 1, -500, -500, {}},
      {"short_row_partly_padded", 257, -500, 500, {}},
  };
}

TEST(Kernels, ArgmaxOfSumMatchesPlainScanOnEveryCase) {
  std::mt19937 rng(7);
  for (const RowCase& c : row_cases()) {
    const std::size_t n = (c.n_grid + kernel_block - 1) / kernel_block * kernel_block;
    std::vector<std::int16_t> p(n, padding_fitness), f(n, padding_fitness);
    std::uniform_int_distribution<int> v(c.lo, c.hi);
    for (std::size_t i = 0; i < c.n_grid; ++i) {
      p[i] = static_cast<std::int16_t>(v(rng));
      f[i] = static_cast<std::int16_t>(v(rng) / 5);
    }
    for (const auto& [i, value] : c.plant) {
      p[i] = value;
      f[i] = 0;
    }
    const std::size_t want = plain_argmax(p, f);
    ASSERT_LT(want, c.n_grid) << c.name;  // padding never wins
    for (const KernelSet* k : kernel_sets())
      EXPECT_EQ(k->argmax_of_sum(p.data(), f.data(), n), want) << c.name << " " << k->name;
  }
}

TEST(Kernels, ArgmaxOfSumBeyond32768Blocks) {
  // Block numbers are kept in 16-bit lanes: a row longer than that many
  // blocks is searched in chunks, and the first chunk holding the maximum
  // must still win a tie against a later one.
  const std::size_t n = (32768 + 300) * kernel_block;
  std::vector<std::int16_t> p(n, 0), f(n, 0);
  std::mt19937 rng(3);
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::int16_t>(rng() % 200) - 100;
  struct Plant {
    std::vector<std::size_t> at;
  };
  const std::vector<Plant> plants = {
      {{n - 1}},                                  // only in the second chunk
      {{32768 * kernel_block + 5, 100}},          // tie: the first chunk wins
      {{32768 * kernel_block - 1, n - 3}},        // tie at the end of the first chunk
      {{32768 * kernel_block, 32768 * kernel_block + 1}},
  };
  for (const Plant& pl : plants) {
    std::vector<std::int16_t> q = p;
    for (std::size_t i : pl.at) q[i] = 300;
    const std::size_t want = plain_argmax(q, f);
    for (const KernelSet* k : kernel_sets())
      EXPECT_EQ(k->argmax_of_sum(q.data(), f.data(), n), want) << k->name << " planted at " << pl.at[0];
  }
}

TEST(Kernels, AddAndMatchRowsMatchPlainLoops) {
  std::mt19937 rng(11);
  for (std::size_t blocks : {1, 2, 7}) {
    const std::size_t n = blocks * kernel_block;
    std::vector<std::int16_t> a(n), b(n), want(n);
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = static_cast<std::int16_t>(static_cast<int>(rng() % 801) - 400);
      b[i] = static_cast<std::int16_t>(static_cast<int>(rng() % 201) - 100);
      want[i] = static_cast<std::int16_t>(a[i] + b[i]);
    }
    for (std::size_t words : {1, 3, 17}) {
      for (int density : {0, 1, 64}) {  // no bit, one bit, random words
        std::vector<std::uint64_t> x(words, 0), y(words, 0), got(words, 7);
        if (density == 1) {
          x[words - 1] = y[words - 1] = std::uint64_t{1} << 63;
        } else if (density == 64) {
          for (std::size_t w = 0; w < words; ++w) x[w] = rng() | (std::uint64_t{rng()} << 32), y[w] = rng();
        }
        bool any = false;
        for (std::size_t w = 0; w < words; ++w) any |= (x[w] & y[w]) != 0;
        for (const KernelSet* k : kernel_sets()) {
          EXPECT_EQ(k->and_any(x.data(), y.data(), words), any) << k->name;
          EXPECT_EQ(k->and_rows_any(got.data(), x.data(), y.data(), words), any) << k->name;
          for (std::size_t w = 0; w < words; ++w) EXPECT_EQ(got[w], x[w] & y[w]) << k->name;
        }
      }
    }
    for (const KernelSet* k : kernel_sets()) {
      std::vector<std::int16_t> got(n, 0);
      k->add_rows(got.data(), a.data(), b.data(), n);
      EXPECT_EQ(got, want) << k->name;
      k->add_rows(a.data(), a.data(), b.data(), n);  // in place, as the searches use it
      for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<std::int16_t>(a[i] - b[i]);
    }
  }
}

TEST(SearchTables, PadsRowsAndPacksMatchBits) {
  RandomTablesShape shape;
  shape.n_data = 3;
  shape.n_grid = 300;
  const Tables tables = random_tables(shape);
  const SearchTables t(tables, SearchForm::full);
  EXPECT_EQ(t.stride, 512u);
  EXPECT_EQ(t.words, 5u);
  for (int d = 1; d <= 3; ++d)
    for (std::size_t g = 0; g < t.stride; ++g) {
      if (g < 300) {
        ASSERT_EQ(t.F(d)[g], tables.fitness_row(d - 1)[g]);
        ASSERT_EQ(SearchTables::bit(t.M(d), g), tables.match_row(d - 1)[g] == 0xFF);
      } else {
        ASSERT_EQ(t.F(d)[g], padding_fitness);
        if (g < t.words * 64) {
          ASSERT_FALSE(SearchTables::bit(t.M(d), g));
        }
      }
    }
}

// Synthetic jobs, each run by the reference form and by the fast form with
// every kernel set; the hit counts and, on one thread, the console text
// (progress records included) must be the same.
using JobCase = test::SearchCase;

std::vector<JobCase> job_cases() {
  std::vector<JobCase> c;
  for (int k : {4, 5})
    for (bool focal : {false, true}) {
      c.push_back({"all_structured", {14, 700, 201, 40, 1, 1}, k, focal, 0});
      c.push_back({"all_many_ties", {12, 513, 3, 0, 0, 2}, k, focal, 0});
      c.push_back({"random_structured", {16, 300, 201, 30, 2, 3}, k, focal, 2500});
      c.push_back({"random_ties", {12, 256, 5, -1, 0, 4}, k, focal, 1200});
      c.push_back({"all_empty_grid", {12, 0, 201, 40, 0, 5}, k, focal, 0});
      c.push_back({"random_empty_grid", {12, 0, 201, 40, 0, 5}, k, focal, 1000});
      c.push_back({"all_fewer_data_than_k", {k - 1, 300, 201, 40, 0, 6}, k, focal, 0});
      c.push_back({"all_exactly_k", {k, 300, 201, -100, 0, 6}, k, focal, 0});
      c.push_back({"all_single_grid_point", {12, 1, 201, -50, 0, 7}, k, focal, 0});
    }
  // Enough subsets for progress records on both data types.
  c.push_back({"all_progress", {24, 260, 201, 20, 0, 8}, 5, false, 0});
  c.push_back({"all_progress_focal", {20, 260, 201, 20, 0, 9}, 5, true, 0});
  return c;
}

using Outcome = test::SearchOutcome;
Outcome run_case(const JobCase& c, int threads, const KernelSet* ks) { return test::run_search_case(c, threads, ks); }

TEST(FastSearches, SameHitsAndConsoleAsReferenceOnOneThread) {
  for (const JobCase& c : job_cases()) {
    if (c.focal && c.nrandom != 0 && c.tables.n_data / 2 < c.k) continue;  // cannot be drawn
    const Outcome want = run_case(c, 1, nullptr);
    for (const KernelSet* ks : kernel_sets()) {
      const Outcome got = run_case(c, 1, ks);
      EXPECT_EQ(got.hits, want.hits) << c.name << " k=" << c.k << " focal=" << c.focal << " " << ks->name;
      EXPECT_EQ(got.console, want.console) << c.name << " k=" << c.k << " focal=" << c.focal << " " << ks->name;
    }
  }
}

TEST(FastSearches, ProgressHookSeesTheRecordsAndLeavesTheConsoleAlone) {
  std::size_t calls = 0;
  for (const JobCase& c : job_cases()) {
    if (c.focal && c.nrandom != 0 && c.tables.n_data / 2 < c.k) continue;
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + " k=" + std::to_string(c.k) + " on " + std::to_string(threads) + " threads");
      std::vector<std::pair<std::int64_t, std::int64_t>> seen;
      const SearchProgress hook = [&](std::int64_t done, std::int64_t total) { seen.emplace_back(done, total); };
      const Outcome hooked = test::run_search_case_followed(c, threads, kernels(), hook);
      if (threads == 1) {
        const Outcome plain = run_case(c, threads, &kernels());
        EXPECT_EQ(hooked.hits, plain.hits);
        EXPECT_EQ(hooked.console, plain.console);
      }
      // One call per record on the console, counts growing, never past the total.
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::count(hooked.console.begin(), hooked.console.end(), '\r')));
      for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_LE(seen[i].first, seen[i].second);
        if (i > 0) {
          EXPECT_GT(seen[i].first, seen[i - 1].first);
        }
      }
      calls += seen.size();
    }
  }
  EXPECT_GT(calls, 0u);
}

TEST(FastSearches, CasesAreNotTrivial) {
  // The fixtures must give hits, ties and progress records, or the
  // comparisons above would prove little.
  std::int64_t total_hits = 0;
  bool progress = false;
  for (const JobCase& c : job_cases()) {
    if (c.focal && c.nrandom != 0 && c.tables.n_data / 2 < c.k) continue;
    const Outcome o = run_case(c, 1, nullptr);
    for (std::int32_t h : o.hits) total_hits += h;
    progress |= test::without_progress(o.console) != o.console;
    if (c.tables.n_grid == 0 || c.tables.n_data < c.k) {
      for (std::int32_t h : o.hits) EXPECT_EQ(h, 0) << c.name;
    }
  }
  EXPECT_GT(total_hits, 1000);
  EXPECT_TRUE(progress);
}

}  // namespace
}  // namespace zak
