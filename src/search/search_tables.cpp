#include "search/search_tables.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>
#include <vector>

#include "core/ending_signals.h"
#include "search/kernels.h"
#include "search/pruned_tables.h"

namespace zak {

namespace {

// Below this many points (four blocks) the bounds pass over too little of
// the grid to pay for themselves (docs/speed.md).
constexpr std::size_t pruned_from_points = 256;

// Whether most points share their row's highest fitness (a flat weight
// function): then most sums tie with the best one, every tie must be settled
// by the points' numbers, and the bounds tell nothing. The rows are shared by
// the job's threads, and the count stops as soon as it has decided: past
// half of all the entries, or short of half even if every row not yet
// counted were all at its top (for most weight functions, after half of the
// rows).
bool flat_fitness(const Tables& t, int threads) {
  const std::size_t entries = t.n_grid * t.n_data;
  std::mutex m;
  std::size_t at_top = 0, rows_left = t.n_data;  // guarded by m
  std::atomic<bool> decided{false};
  const auto n_rows = static_cast<std::ptrdiff_t>(t.n_data);
  // One thread for each MiB of fitness at most: a small table is read
  // faster than a team is woken.
  const int team =
      static_cast<int>(std::clamp<std::size_t>(entries >> 20, 1, static_cast<std::size_t>(std::max(threads, 1))));
#pragma omp parallel for schedule(dynamic, 1) num_threads(team)
  for (std::ptrdiff_t d = 0; d < n_rows; ++d) {
    leave_ending_signals_to_the_main_thread();
    if (decided.load(std::memory_order_relaxed)) continue;
    const std::int8_t* f = t.fitness_row(static_cast<std::size_t>(d));
    std::int8_t top = f[0];
    for (std::size_t g = 1; g < t.n_grid; ++g) top = std::max(top, f[g]);
    const auto n = static_cast<std::size_t>(std::count(f, f + t.n_grid, top));
    std::lock_guard<std::mutex> lock(m);
    at_top += n;
    --rows_left;
    if (2 * at_top > entries || 2 * (at_top + rows_left * t.n_grid) <= entries) decided = true;
  }
  return 2 * at_top > entries;
}

}  // namespace

SearchForm chosen_search_form(const Tables& t, int threads) {
  if (const char* forced = std::getenv("ZAKARAN_SEARCH")) {
    if (std::strcmp(forced, "full") == 0) return SearchForm::full;
    if (std::strcmp(forced, "pruned") == 0) return SearchForm::pruned;
  }
  if (t.n_grid < pruned_from_points || t.n_data == 0 || flat_fitness(t, threads)) return SearchForm::full;
  return SearchForm::pruned;
}

SearchTables::SearchTables(const Tables& t, int threads) : SearchTables(t, chosen_search_form(t, threads), threads) {}

SearchTables::SearchTables(SearchTables&&) noexcept = default;
SearchTables::~SearchTables() = default;

SearchTables::SearchTables(const Tables& t, SearchForm f, int threads, const PrunedLayout& layout) {
  n_grid = t.n_grid;
  n_data = t.n_data;
  form = f;
  if (form == SearchForm::pruned) {
    std::vector<std::int32_t> order;
    if (layout.file_order) {
      order.resize(n_grid);
      std::iota(order.begin(), order.end(), 0);
    }
    pruned = std::make_unique<const PrunedTables>(t, layout.block, threads, std::move(order));
    return;
  }
  stride = (n_grid + kernel_block - 1) / kernel_block * kernel_block;
  words = (n_grid + 63) / 64;
  fitness16.allocate(stride * n_data);
  match_bits.allocate(words * n_data);
  for (std::size_t d = 0; d < n_data; ++d) {
    const std::int8_t* fr = t.fitness_row(d);
    const std::uint8_t* mr = t.match_row(d);
    std::int16_t* f16 = fitness16.data() + d * stride;
    std::uint64_t* mb = match_bits.data() + d * words;
    for (std::size_t g = 0; g < n_grid; ++g) f16[g] = fr[g];
    for (std::size_t g = n_grid; g < stride; ++g) f16[g] = padding_fitness;
    for (std::size_t w = 0; w < words; ++w) mb[w] = 0;
    for (std::size_t g = 0; g < n_grid; ++g)
      if (mr[g] & 1) mb[g >> 6] |= std::uint64_t{1} << (g & 63);
  }
}

void SearchTables::file_order_row(int d, std::int16_t* fitness, std::uint64_t* match) const {
  const std::size_t row_words = (n_grid + 63) / 64;
  if (!pruned) {
    std::copy(F(d), F(d) + n_grid, fitness);
    std::copy(M(d), M(d) + row_words, match);
    return;
  }
  const PrunedTables& p = *pruned;
  std::fill(match, match + row_words, 0);
  for (std::size_t i = 0; i < n_grid; ++i) {
    const std::size_t g = static_cast<std::size_t>(p.original.data()[i]);
    fitness[g] = p.F(d)[i];
    if (bit(p.M(d), i)) match[g >> 6] |= std::uint64_t{1} << (g & 63);
  }
}

}  // namespace zak
