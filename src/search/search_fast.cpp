// The search on the padded 16-bit rows and match bits, over all threads.
// Per-thread hits are added to one count now and then; integer sums do not
// depend on the order, so the result is the same for every thread count.
// The exhaustive enumeration is cut into the subtrees of its (i1, i2)
// prefixes: any set of them can be counted apart and the counts added.
#include <omp.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "search/combinations.h"
#include "search/kernels.h"
#include "search/progress.h"
#include "search/search.h"
#include "search/search_tables.h"

namespace zak {

namespace {

// Binomial coefficients C(m, r), r = 0..3, as the pruning jumps need them.
class Combinations {
 public:
  explicit Combinations(int n) : c_(static_cast<std::size_t>(n > 0 ? n : 0) + 1) {
    for (int m = 0; m <= n; ++m)
      for (int r = 0; r < 4; ++r)
        c_[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)] =
            count_combinations(static_cast<std::int16_t>(m), static_cast<std::int8_t>(r));
  }
  std::int64_t operator()(int m, int r) const { return c_[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)]; }

 private:
  std::vector<std::array<std::int64_t, 4>> c_;
};

inline bool conjugate(int a, int b) { return (a & 1) && b == a + 1; }

// Writes a progress record at most a few times a second, from any thread.
// It shows the last multiple of the interval reached, as one thread would
// (so a job smaller than the interval shows none), and counts only grow.
class ProgressTicker {
 public:
  ProgressTicker(ProgressDisplay& d, std::int64_t interval) : display_(d), interval_(interval) {}
  void maybe(std::int64_t count, std::int32_t total) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    std::int64_t last = last_ms_.load(std::memory_order_relaxed);
    if (ms - last < 250) return;
    if (!last_ms_.compare_exchange_strong(last, ms)) return;
    const std::int64_t shown = count / interval_ * interval_;
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown > shown_) {
      shown_ = shown;
      display_.record(static_cast<std::int32_t>(shown), total);
    }
  }

 private:
  ProgressDisplay& display_;
  const std::int64_t interval_;
  std::atomic<std::int64_t> last_ms_{0};
  std::mutex mutex_;
  std::int64_t shown_ = 0;
};

// Hits gathered per thread as a short list of grid points and added to the
// counts now and then under a lock: a few kilobytes per thread instead of a
// count for every grid point. Sums do not depend on the order.
class HitList {
 public:
  HitList(HitCounts& hits, std::mutex& m) : hits_(hits), mutex_(m) { list_.reserve(capacity); }
  ~HitList() { flush(); }
  void add(std::size_t g) {
    list_.push_back(static_cast<std::int32_t>(g));
    if (list_.size() == capacity) flush();
  }
  void flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::int32_t g : list_) ++hits_[static_cast<std::size_t>(g)];
    list_.clear();
  }

 private:
  static constexpr std::size_t capacity = 2048;
  HitCounts& hits_;
  std::mutex& mutex_;
  std::vector<std::int32_t> list_;
};

template <int K, bool Focal>
class ExhaustiveWorker {
 public:
  ExhaustiveWorker(const SearchTables& t, const KernelSet& ks, int n, const Combinations& c, HitCounts& counts,
                   std::mutex& m)
      : hits(counts, m), t_(t), ks_(ks), n_(n), C_(c) {
    for (auto& p : ps_) p.allocate(t.stride);
    for (auto& m : pm_) m.allocate(t.words);
  }

  // The subtree of subsets that begin with (i1, i2). `counter` accounts for
  // every subset; `scored` is called with it after each scored subset.
  template <class Scored>
  void run(int i1, int i2, std::int64_t& counter, Scored&& scored) {
    if (Focal && conjugate(i1, i2)) {
      counter += C_(n_ - i2, K - 2);
      return;
    }
    ks_.add_rows(ps_[0].data(), t_.F(i1), t_.F(i2), t_.stride);  // level 2
    ks_.and_rows_any(pm_[0].data(), t_.M(i1), t_.M(i2), t_.words);
    for (int i3 = i2 + 1; i3 <= n_ - (K - 3); ++i3) {
      if ((Focal && conjugate(i2, i3)) ||
          !ks_.and_rows_any(pm_[1].data(), pm_[0].data(), t_.M(i3), t_.words)) {
        counter += C_(n_ - i3, K - 3);
        continue;
      }
      bool ps3_ready = false;
      auto ps3 = [&]() -> const std::int16_t* {
        if (!ps3_ready) ks_.add_rows(ps_[1].data(), ps_[0].data(), t_.F(i3), t_.stride);
        ps3_ready = true;
        return ps_[1].data();
      };
      if constexpr (K == 4) {
        last_level(i3, pm_[1].data(), ps3, counter, scored);
      } else {
        for (int i4 = i3 + 1; i4 <= n_ - 1; ++i4) {
          if ((Focal && conjugate(i3, i4)) ||
              !ks_.and_rows_any(pm_[2].data(), pm_[1].data(), t_.M(i4), t_.words)) {
            counter += C_(n_ - i4, 1);
            continue;
          }
          bool ps4_ready = false;
          auto ps4 = [&]() -> const std::int16_t* {
            if (!ps4_ready) ks_.add_rows(ps_[2].data(), ps3(), t_.F(i4), t_.stride);
            ps4_ready = true;
            return ps_[2].data();
          };
          last_level(i4, pm_[2].data(), ps4, counter, scored);
        }
      }
    }
  }

  HitList hits;

 private:
  template <class Partial, class Scored>
  void last_level(int prev, const std::uint64_t* pm, Partial&& partial, std::int64_t& counter, Scored&& scored) {
    for (int il = prev + 1; il <= n_; ++il) {
      ++counter;
      if (Focal && conjugate(prev, il)) continue;
      const std::uint64_t* m = t_.M(il);
      // Without a grid point that matches every datum, no best point can count.
      if (ks_.and_any(pm, m, t_.words)) {
        const std::size_t best = ks_.argmax_of_sum(partial(), t_.F(il), t_.stride);
        if (SearchTables::bit(pm, best) && SearchTables::bit(m, best)) hits.add(best);
      }
      scored(counter);
    }
  }

  const SearchTables& t_;
  const KernelSet& ks_;
  const int n_;
  const Combinations& C_;
  std::array<AlignedArray<std::int16_t>, 3> ps_;   // levels 2, 3, 4
  std::array<AlignedArray<std::uint64_t>, 3> pm_;  // levels 2, 3, 4
};

// The (i1, i2) prefixes of the enumeration in its order: the units of work.
std::vector<std::array<std::int16_t, 2>> exhaustive_prefixes(int n, int k) {
  std::vector<std::array<std::int16_t, 2>> prefixes;
  for (int i1 = 1; i1 <= n - (k - 1); ++i1)
    for (int i2 = i1 + 1; i2 <= n - (k - 2); ++i2)
      prefixes.push_back({static_cast<std::int16_t>(i1), static_cast<std::int16_t>(i2)});
  return prefixes;
}

template <int K, bool Focal>
HitCounts exhaustive(const SearchTables& tables, const KernelSet& ks, int threads, const SearchRun& run) {
  const int n = static_cast<int>(tables.n_data);
  const Combinations comb(n);
  HitCounts hits(tables.n_grid, 0);
  const std::int64_t total64 = count_combinations(static_cast<std::int16_t>(n), static_cast<std::int8_t>(K));
  const std::int32_t total = static_cast<std::int32_t>(total64);
  ProgressDisplay display(run.console, run.progress);
  display.header();
  display.open();
  const std::int64_t interval = Focal ? 1000 : 10000;
  const auto tasks = exhaustive_prefixes(n, K);

  std::mutex merge;
  if (threads == 1) {
    // One thread keeps the exact record points: after a scored subset whose
    // count is a multiple of the interval.
    ExhaustiveWorker<K, Focal> w(tables, ks, n, comb, hits, merge);
    std::int64_t counter = 0;
    auto scored = [&](std::int64_t c) {
      if (c % interval == 0) display.record(static_cast<std::int32_t>(c), total);
    };
    for (const auto& t : tasks) w.run(t[0], t[1], counter, scored);
    w.hits.flush();
  } else {
    ProgressTicker ticker(display, interval);
    std::atomic<std::int64_t> done{0};
#pragma omp parallel num_threads(threads)
    {
      ExhaustiveWorker<K, Focal> w(tables, ks, n, comb, hits, merge);
      auto none = [](std::int64_t) {};
#pragma omp for schedule(dynamic, 1) nowait
      for (std::size_t i = 0; i < tasks.size(); ++i) {
        std::int64_t c = 0;
        w.run(tasks[i][0], tasks[i][1], c, none);
        ticker.maybe(done.fetch_add(c) + c, total);
      }
      w.hits.flush();
    }
  }
  display.close();
  return hits;
}

HitCounts random_subsets(const SearchPlan& plan, const SearchTables& tables, RandomGenerator& rng,
                         const KernelSet& ks, int threads, const SearchRun& run) {
  ProgressDisplay display(run.console, run.progress);
  display.header();
  HitCounts counts(tables.n_grid, 0);
  display.open();
  const int k = plan.k;
  const int n_data = static_cast<int>(tables.n_data);
  const std::int32_t nrandom = plan.random_subsets;
  const bool exact = threads == 1;
  constexpr std::int64_t batch = 4096;
  std::vector<std::int16_t> subsets(static_cast<std::size_t>(batch) * 5);
  std::vector<std::uint8_t> flags(static_cast<std::size_t>(n_data) + 1);
  std::mutex merge;
  std::vector<HitList> hits;
  hits.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) hits.emplace_back(counts, merge);
  struct Scratch {
    AlignedArray<std::int16_t> sum;
    AlignedArray<std::uint64_t> match;
  };
  std::vector<Scratch> scratch(static_cast<std::size_t>(threads));
  for (auto& s : scratch) {
    s.sum.allocate(tables.stride);
    s.match.allocate(tables.words);
  }
  ProgressTicker ticker(display, 1000);
  for (std::int64_t start = 1; start <= nrandom; start += batch) {
    const std::int64_t end = std::min<std::int64_t>(nrandom, start + batch - 1);
    // The draws stay in order on one generator: they are part of the result.
    for (std::int64_t i = start; i <= end; ++i) {
      if (exact && i % 1000 == 0) display.record(static_cast<std::int32_t>(i), nrandom);
      draw_subset(rng, n_data, k, plan.kind, flags, &subsets[static_cast<std::size_t>((i - start) * 5)]);
    }
    if (tables.n_grid == 0) continue;  // nothing to score on an empty grid
    const long count = static_cast<long>(end - start + 1);
#pragma omp parallel for schedule(dynamic, 64) num_threads(threads)
    for (long s = 0; s < count; ++s) {
      const int tid = omp_get_thread_num();
      Scratch& sc = scratch[static_cast<std::size_t>(tid)];
      const std::int16_t* e = &subsets[static_cast<std::size_t>(s) * 5];
      bool any = ks.and_rows_any(sc.match.data(), tables.M(e[0]), tables.M(e[1]), tables.words);
      for (int j = 2; j < k && any; ++j)
        any = ks.and_rows_any(sc.match.data(), sc.match.data(), tables.M(e[j]), tables.words);
      if (!any) continue;
      ks.add_rows(sc.sum.data(), tables.F(e[0]), tables.F(e[1]), tables.stride);
      for (int j = 2; j < k - 1; ++j) ks.add_rows(sc.sum.data(), sc.sum.data(), tables.F(e[j]), tables.stride);
      const std::size_t best = ks.argmax_of_sum(sc.sum.data(), tables.F(e[k - 1]), tables.stride);
      if (SearchTables::bit(sc.match.data(), best)) hits[static_cast<std::size_t>(tid)].add(best);
    }
    if (!exact) ticker.maybe(end, nrandom);
  }
  for (HitList& h : hits) h.flush();
  display.close();
  return counts;
}

}  // namespace

HitCounts search(const SearchPlan& plan, const SearchTables& tables, RandomGenerator& rng, const SearchRun& run) {
  const KernelSet& ks = run.kernels ? *run.kernels : kernels();
  const int threads = run.threads > 0 ? run.threads : 1;
  if (plan.enumeration == SearchPlan::Enumeration::random)
    return random_subsets(plan, tables, rng, ks, threads, run);
  const bool focal = plan.kind == DataKind::focal;
  if (plan.k == 4)
    return focal ? exhaustive<4, true>(tables, ks, threads, run)
                 : exhaustive<4, false>(tables, ks, threads, run);
  if (plan.k == 5)
    return focal ? exhaustive<5, true>(tables, ks, threads, run)
                 : exhaustive<5, false>(tables, ks, threads, run);
  return HitCounts(tables.n_grid, 0);  // the job refuses other sizes before any search
}

}  // namespace zak
