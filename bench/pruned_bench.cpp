// The pruned form against the full scan on jobs made as a user makes them
// (tests/support/tool_jobs.h): C(48, 5) geological data and 24 focal
// mechanisms (48 nodal planes) over an evenly spread 20,000-point grid, in
// the order the grid's points come out of their relaxation (random) and in
// the grid tool's locality order. All figures of one run, wall-clock time;
// each search's time includes building its working copy of the tables.
#include "pruned_bench.h"

#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "search/combinations.h"
#include "search/kernels.h"
#include "search/pruned_tables.h"
#include "search/search.h"
#include "search/search_tables.h"
#include "tool_jobs.h"

namespace zak {

namespace {

// The process's processor time so far, every thread's (user and system).
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The fastest of `repeat` runs: its wall-clock time and its processor time.
struct Run {
  double seconds = 1e30, cpu = 0;
};
Run fastest_run(int repeat, const std::function<void()>& run) {
  Run best;
  for (int r = 0; r < std::max(repeat, 1); ++r) {
    const double c0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best.seconds) best = {s, cpu_seconds() - c0};
  }
  return best;
}

double best_seconds(int repeat, const std::function<void()>& run) {
  double best = 1e30;
  for (int r = 0; r < std::max(repeat, 1); ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The floor: the enumeration of every combination of 5 and the match test
// alone, as the pruned form walks them (match words kept sparse from level
// to level, one test per subset against the last datum's row), nothing
// summed. Returns the subsets with a matching point.
std::int64_t floor_walk(const PrunedTables& t, bool focal) {
  const int n = static_cast<int>(t.n_data);
  struct Words {
    std::vector<std::uint32_t> w;
    std::vector<std::uint64_t> b;
  };
  std::vector<Words> level(5);
  auto keep = [&](const Words& from, Words& to, const std::uint64_t* m) {
    to.w.clear();
    to.b.clear();
    for (std::size_t i = 0; i < from.w.size(); ++i)
      if (const std::uint64_t x = from.b[i] & m[from.w[i]]) to.w.push_back(from.w[i]), to.b.push_back(x);
    return !to.w.empty();
  };
  std::int64_t found = 0;
  for (int i1 = 1; i1 <= n - 4; ++i1)
    for (int i2 = i1 + 1; i2 <= n - 3; ++i2) {
      if (focal && conjugate(i1, i2)) continue;
      Words& w2 = level[2];
      w2.w.clear();
      w2.b.clear();
      for (std::size_t w = 0; w < t.words; ++w)
        if (const std::uint64_t x = t.M(i1)[w] & t.M(i2)[w]) w2.w.push_back(static_cast<std::uint32_t>(w)), w2.b.push_back(x);
      if (w2.w.empty()) continue;
      for (int i3 = i2 + 1; i3 <= n - 2; ++i3) {
        if ((focal && conjugate(i2, i3)) || !keep(w2, level[3], t.M(i3))) continue;
        for (int i4 = i3 + 1; i4 <= n - 1; ++i4) {
          if ((focal && conjugate(i3, i4)) || !keep(level[3], level[4], t.M(i4))) continue;
          const Words& w4 = level[4];
          for (int i5 = i4 + 1; i5 <= n; ++i5) {
            if (focal && conjugate(i4, i5)) continue;
            const std::uint64_t* m = t.M(i5);
            for (std::size_t i = 0; i < w4.w.size(); ++i)
              if (w4.b[i] & m[w4.w[i]]) {
                ++found;
                break;
              }
          }
        }
      }
    }
  return found;
}

// How many of `threads` cores the machine gives this process now: a loop of
// pure arithmetic timed on one thread and on all (other jobs on a shared
// machine take cores away; the scaling figures are to be read against it).
double cores_available(int threads) {
  auto spin = [](int team) {
    const auto t0 = std::chrono::steady_clock::now();
    std::uint64_t sink = 0;
#pragma omp parallel num_threads(team) reduction(+ : sink)
    {
      std::uint64_t x = 1;
      for (long i = 0; i < 100000000; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
      sink += x;
    }
    volatile std::uint64_t keep = sink;
    (void)keep;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  const double one = spin(1);
  return threads * one / spin(threads);
}

// The same for vector work: the search's own kernel of sums and block
// maxima over rows of each thread's own, small enough for its L1 cache.
// Where many cores running vector code slow each other down, this is the
// ceiling of any kernel-bound search's scaling.
double vector_cores_available(int threads) {
  const KernelSet& ks = kernels();
  auto spin = [&ks](int team) {
    const auto t0 = std::chrono::steady_clock::now();
    long sink = 0;
#pragma omp parallel num_threads(team) reduction(+ : sink)
    {
      constexpr std::size_t n = 4096;
      std::vector<std::int16_t> a(n, 1), b(n, 2), dst(n), top(n / 64);
      for (long r = 0; r < 200000; ++r) {
        ks.add_rows_max(dst.data(), top.data(), a.data(), b.data(), n, 64);
        a[static_cast<std::size_t>(r) % n] ^= 1;
      }
      sink += top[0];
    }
    volatile long keep = sink;
    (void)keep;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  // The best of three of each: a short loop on a shared machine is noisy.
  auto best = [&spin](int team) { return std::min({spin(team), spin(team), spin(team)}); };
  const double one = best(1);
  return threads * one / best(threads);
}

struct FormRun {
  double one = 0, all = 0;  // seconds on one thread and on all
  PrunedCounts counts;      // of the one-thread run
  bool same = true;         // hits as the full scan's
};

}  // namespace

void pruned_bench(const PrunedBenchOptions& o, Console& console) {
  const auto t_grid = std::chrono::steady_clock::now();
  const ToolGrid grid = tool_grid(o.grid_points);
  std::printf("\npruned search: C(%d, 5) over an even grid of %d points, two stress states, 10 degrees of noise,\n"
              "weights 200 exp(-(a/30)^2), threshold 30 degrees; kernel %s; best of %d runs (grid made in %.1f s)\n",
              o.data, o.grid_points, kernels().name, o.repeat,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t_grid).count());
  std::printf("  ratios: the full scan's time / this time, on as many threads; scaling: the one-thread time /\n"
              "  (threads x the all-threads time); touched: points summed per subset / n_grid (the full scan: 100 %%)\n");
  std::printf("  cores the machine gives this run now: %.1f of %d (a loop of arithmetic on one thread and on all)\n",
              cores_available(o.threads), o.threads);
  std::printf("  and for vector work: %.1f of %d (the search's %s kernel of sums and block maxima on rows of\n"
              "  each thread's own, on one thread and on all: the most linear scaling a kernel-bound search gets here)\n",
              vector_cores_available(o.threads), o.threads, kernels().name);
  const RandomGenerator unused;
  for (DataKind kind : {DataKind::geological, DataKind::focal})
    for (int tool_order = 0; tool_order < 2; ++tool_order) {
      const BuiltJob job = tool_job(tool_order ? grid.tool_order : grid.random_order, {kind, o.data, 10.0, 1}, o.threads);
      SearchPlan plan;
      plan.kind = kind;
      HitCounts full_hits, hits;
      const double full1 = best_seconds(o.repeat, [&] {
        full_hits = search(plan, SearchTables(job.tables, SearchForm::full), unused, {console, 1});
      });
      const double fullN = best_seconds(o.repeat, [&] {
        hits = search(plan, SearchTables(job.tables, SearchForm::full, o.threads), unused, {console, o.threads});
      });
      const bool full_same = hits == full_hits;
      std::int64_t subsets = 0;
      const double floor1 = best_seconds(o.repeat, [&] {
        const SearchTables t(job.tables, SearchForm::pruned);
        subsets = floor_walk(*t.pruned, kind == DataKind::focal);
      });
      std::printf("\n  %s job, grid in %s order (%lld of %lld subsets with a matching point)\n",
                  kind == DataKind::focal ? "focal" : "geological", tool_order ? "the grid tool's" : "random",
                  static_cast<long long>(subsets), static_cast<long long>(count_combinations(o.data, 5)));
      std::printf("    %-34s %8s %7s %8s %7s %8s %9s  %s\n", "", "1 thread", "ratio", "threads", "ratio", "scaling",
                  "touched", "copy 1 / all threads");
      std::printf("    %-34s %7.3fs %7s %7.3fs %7s %8.2f%s\n", "full scan", full1, "1", fullN, "1",
                  full1 / (o.threads * fullN), full_same ? "" : "  MISMATCH: threads");
      std::printf("    %-34s %7.3fs %6.1fx %8s %7s %8s %9s   (enumeration and match test alone)\n", "floor", floor1,
                  full1 / floor1, "", "", "", "");
      for (bool file_order : {false, true})
        for (std::size_t block : {64, 32}) {
          const PrunedLayout layout{block, file_order};
          FormRun run;
          run.one = best_seconds(o.repeat, [&] {
            const SearchTables t(job.tables, SearchForm::pruned, 1, layout);
            hits = search(plan, t, unused, {console, 1});
            run.counts = t.pruned->counted();
          });
          run.same = hits == full_hits;
          run.all = best_seconds(o.repeat, [&] {
            hits = search(plan, SearchTables(job.tables, SearchForm::pruned, o.threads, layout), unused,
                          {console, o.threads});
          });
          run.same = run.same && hits == full_hits;
          // The working copy alone, on one thread and on all.
          const double setup1 = best_seconds(o.repeat, [&] { SearchTables(job.tables, SearchForm::pruned, 1, layout); });
          const double setupN =
              best_seconds(o.repeat, [&] { SearchTables(job.tables, SearchForm::pruned, o.threads, layout); });

          const PrunedCounts& c = run.counts;
          const double touched = c.subsets ? static_cast<double>(c.summed * 64 + c.blocks * static_cast<std::int64_t>(block)) /
                                                 static_cast<double>(c.subsets) / static_cast<double>(job.grid.size())
                                           : 0;
          const std::string name = std::string("pruned, ") + (file_order ? "file order" : "similarity order") +
                                   ", block " + std::to_string(block);
          std::printf("    %-34s %7.3fs %6.1fx %7.3fs %6.1fx %8.2f %8.2f%%  %.3f / %.3f s%s\n", name.c_str(), run.one,
                      full1 / run.one, run.all, fullN / run.all, run.one / (o.threads * run.all), 100 * touched,
                      setup1, setupN, run.same ? "" : "  MISMATCH");
          if (!file_order && block == 64) {
            // The search alone, its working copy built before.
            const SearchTables built(job.tables, SearchForm::pruned, o.threads, layout);
            // The threads' processor time summed, of the same runs: on a
            // shared machine it sets the threads' own slowdown (caches,
            // memory) apart from the cores other jobs take. Waiting threads
            // count too unless they sleep (OMP_WAIT_POLICY=passive).
            const Run alone1 = fastest_run(o.repeat, [&] { search(plan, built, unused, {console, 1}); });
            const Run aloneN = fastest_run(o.repeat, [&] { search(plan, built, unused, {console, o.threads}); });
            std::printf("      the search alone (its working copy built before): %.3f s on 1 thread, %.3f s on %d,"
                        " scaling %.2f;\n      processor time summed over the threads: %.3f s on 1, %.3f s on %d"
                        " (%.2f x)\n",
                        alone1.seconds, aloneN.seconds, o.threads, alone1.seconds / (o.threads * aloneN.seconds),
                        alone1.cpu, aloneN.cpu, o.threads, aloneN.cpu / alone1.cpu);
            std::printf("      per subset with a matching point: %.1f matching points, %.2f words summed for them,\n"
                        "      %.2f other blocks bounded, %.2f scanned, %.2f prefix blocks summed; %.0f %% of them hits\n",
                        c.matching / std::max(1.0, double(c.subsets)), c.summed / std::max(1.0, double(c.subsets)),
                        c.bounded / std::max(1.0, double(c.subsets)), c.blocks / std::max(1.0, double(c.subsets)),
                        c.filled / std::max(1.0, double(c.subsets)), 100.0 * c.hits / std::max(1.0, double(c.subsets)));
          }
        }
      // Random subsets of the same job.
      SearchPlan random = plan;
      random.enumeration = SearchPlan::Enumeration::random;
      random.random_subsets = o.random_subsets;
      RandomGenerator rng;
      rng.seed_random(12345, 67890);
      HitCounts random_full, random_pruned;
      const double r_full = best_seconds(o.repeat, [&] {
        random_full = search(random, SearchTables(job.tables, SearchForm::full), rng, {console, 1});
      });
      const double r_pruned = best_seconds(o.repeat, [&] {
        random_pruned = search(random, SearchTables(job.tables, SearchForm::pruned), rng, {console, 1});
      });
      std::printf("    random subsets (%d), 1 thread: full scan %.3f s, pruned %.3f s, %.1fx%s\n", o.random_subsets,
                  r_full, r_pruned, r_full / r_pruned, random_full == random_pruned ? "" : "  MISMATCH");
    }

  // Memory: the pruned form's working copy against the full scan's.
  const BuiltJob job = tool_job(grid.tool_order, {DataKind::geological, o.data, 10.0, 1}, o.threads);
  const SearchTables full(job.tables, SearchForm::full), pruned(job.tables, SearchForm::pruned);
  const PrunedTables& p = *pruned.pruned;
  const double full_bytes = static_cast<double>(full.fitness16.size * 2 + full.match_bits.size * 8);
  const double pruned_bytes = static_cast<double>(p.fitness.size + p.match_bits.size * 8 + p.extra_bytes());
  std::printf("\n  working copy of the tables (%d data x %d points): full scan %.2f MB (16-bit rows and match bits);\n"
              "  pruned %.2f MB: byte rows %.2f MB, match bits %.2f MB, bounds and numbers %.3f MB (%.1f %% of the\n"
              "  full scan's 16-bit rows)\n",
              o.data, o.grid_points, full_bytes / 1048576.0, pruned_bytes / 1048576.0, p.fitness.size / 1048576.0,
              p.match_bits.size * 8 / 1048576.0, p.extra_bytes() / 1048576.0,
              100.0 * static_cast<double>(p.extra_bytes()) / static_cast<double>(full.fitness16.size * 2));

  // The choice of the form (its check for a flat fitness) beside the
  // working copy it leads to, on one thread and on all.
  const int runs = std::max(o.repeat, 3);
  SearchForm chosen = SearchForm::full;
  const double choose1 = best_seconds(runs, [&] { chosen = chosen_search_form(job.tables, 1); });
  const double chooseN = best_seconds(runs, [&] { chosen = chosen_search_form(job.tables, o.threads); });
  const double copy1 = best_seconds(runs, [&] { SearchTables(job.tables, SearchForm::pruned, 1); });
  const double copyN = best_seconds(runs, [&] { SearchTables(job.tables, SearchForm::pruned, o.threads); });
  std::printf("  choice of the form (%s): %.3f ms on 1 thread, %.3f ms on %d, %.1f %% / %.1f %% of the pruned\n"
              "  working copy's %.2f / %.2f ms\n",
              chosen == SearchForm::pruned ? "pruned" : "full", 1e3 * choose1, 1e3 * chooseN, o.threads,
              100 * choose1 / copy1, 100 * chooseN / copyN, 1e3 * copy1, 1e3 * copyN);
}

}  // namespace zak
