#include "search/pruned_tables.h"

#include <omp.h>

#include <algorithm>
#include <numeric>

#include "search/kernels.h"

namespace zak {

namespace {

std::size_t round_up(std::size_t n, std::size_t m) { return (n + m - 1) / m * m; }

// The spread (count times the variance) of datum d's fitness over
// ids[lo, hi), from at most about 1024 points evenly spaced there.
double spread(const Tables& t, std::size_t d, const std::vector<std::int32_t>& ids, std::size_t lo, std::size_t hi) {
  const std::int8_t* f = t.fitness_row(d);
  const std::size_t step = std::max<std::size_t>((hi - lo) / 1024, 1);
  std::int64_t s = 0, s2 = 0, n = 0;
  for (std::size_t i = lo; i < hi; i += step, ++n) {
    const std::int64_t v = f[ids[i]];
    s += v;
    s2 += v * v;
  }
  return static_cast<double>(s2) - static_cast<double>(s) * static_cast<double>(s) / static_cast<double>(n);
}

// Splits ids[lo, hi) at a whole number of blocks by the datum whose fitness
// varies most there (among at most `candidates` data spread evenly over the
// rows, so that many data cost no more), and each half again, down to
// single blocks. Large parts are split by tasks of their own, with their
// data's spreads measured by a task loop.
constexpr std::size_t candidates = 64;

void bisect(const Tables& t, std::size_t block, std::vector<std::int32_t>& ids, std::size_t lo, std::size_t hi) {
  const std::size_t n = hi - lo;
  if (n <= block || t.n_data == 0) return;
  constexpr std::size_t own_task = 2048;
  const std::size_t tried = std::min(t.n_data, candidates);
  std::vector<double> spreads(tried);
#pragma omp taskloop default(shared) if (n >= own_task)
  for (std::size_t c = 0; c < tried; ++c) spreads[c] = spread(t, c * t.n_data / tried, ids, lo, hi);
  std::size_t widest = 0;
  for (std::size_t c = 1; c < tried; ++c)
    if (spreads[c] > spreads[widest]) widest = c;
  if (!(spreads[widest] > 0)) return;  // the data tried are the same here: the order stays
  const std::size_t split_d = widest * t.n_data / tried;
  const std::size_t mid = lo + round_up(n, block) / block / 2 * block;
  const std::int8_t* f = t.fitness_row(split_d);
  std::nth_element(ids.begin() + static_cast<std::ptrdiff_t>(lo), ids.begin() + static_cast<std::ptrdiff_t>(mid),
                   ids.begin() + static_cast<std::ptrdiff_t>(hi), [f](std::int32_t a, std::int32_t b) {
                     return f[a] != f[b] ? f[a] > f[b] : a < b;
                   });
#pragma omp task default(shared) if (mid - lo >= own_task)
  bisect(t, block, ids, lo, mid);
#pragma omp task default(shared) if (hi - mid >= own_task)
  bisect(t, block, ids, mid, hi);
#pragma omp taskwait
}

}  // namespace

std::vector<std::int32_t> similarity_order(const Tables& t, std::size_t block, int threads) {
  std::vector<std::int32_t> ids(t.n_grid);
  std::iota(ids.begin(), ids.end(), 0);
#pragma omp parallel num_threads(std::max(threads, 1))
#pragma omp single
  bisect(t, block, ids, 0, ids.size());
  return ids;
}

PrunedTables::PrunedTables(const Tables& t, std::size_t block_size, int threads, std::vector<std::int32_t> order) {
  n_grid = t.n_grid;
  n_data = t.n_data;
  block = block_size;
  stride = round_up(std::max<std::size_t>(n_grid, 1), std::max(block, kernel_block));
  n_blocks = stride / block;
  words = stride / 64;
  block_stride = round_up(n_blocks, 64);
  group_stride = round_up(block_stride / group, 32);
  original.allocate(stride);
  block_first.allocate(block_stride);
  group_first.allocate(group_stride);
  fitness.allocate(stride * n_data);
  match_bits.allocate(words * n_data);
  block_max.allocate(block_stride * n_data);
  group_max.allocate(group_stride * n_data);
  const bool own_order = order.empty();
  if (own_order) {
    order.resize(n_grid);
    std::iota(order.begin(), order.end(), 0);
  }
  // One team for the order and the rows: starting a team costs more than
  // either on a busy machine.
#pragma omp parallel num_threads(std::max(threads, 1))
  {
#pragma omp single
    {
      if (own_order) bisect(t, block, order, 0, n_grid);
      for (std::size_t i = 0; i < stride; ++i) original.data()[i] = i < n_grid ? order[i] : padding_number;
      for (std::size_t b = 0; b < block_stride; ++b)
        block_first.data()[b] = b < n_blocks ? *std::min_element(original.data() + b * block,
                                                                 original.data() + (b + 1) * block)
                                             : padding_number;
      for (std::size_t g = 0; g < group_stride; ++g)
        group_first.data()[g] = g * group < block_stride ? *std::min_element(block_first.data() + g * group,
                                                                             block_first.data() + (g + 1) * group)
                                                         : padding_number;
    }
#pragma omp for schedule(dynamic, 1)
    for (std::size_t d = 0; d < n_data; ++d) {
      const std::int8_t* fr = t.fitness_row(d);
      const std::uint8_t* mr = t.match_row(d);
      std::int8_t* f = fitness.data() + d * stride;
      std::uint64_t* m = match_bits.data() + d * words;
      std::int16_t* bm = block_max.data() + d * block_stride;
      std::int16_t* gm = group_max.data() + d * group_stride;
      std::fill(m, m + words, 0);
      for (std::size_t i = 0; i < stride; ++i) {
        if (i < n_grid) {
          const std::size_t g = static_cast<std::size_t>(order[i]);
          f[i] = fr[g];
          if (mr[g] & 1) m[i >> 6] |= std::uint64_t{1} << (i & 63);
        } else {
          f[i] = padding_fitness;
        }
      }
      for (std::size_t b = 0; b < block_stride; ++b)
        bm[b] = b < n_blocks ? *std::max_element(f + b * block, f + (b + 1) * block) : padding_bound;
      for (std::size_t g = 0; g < group_stride; ++g)
        gm[g] = g * group < block_stride ? *std::max_element(bm + g * group, bm + (g + 1) * group) : padding_bound;
    }
  }
}

std::size_t PrunedTables::extra_bytes() const {
  return (block_max.size + group_max.size) * sizeof(std::int16_t) +
         (original.size + block_first.size + group_first.size) * sizeof(std::int32_t);
}

PrunedCounts PrunedTables::counted() const {
  std::lock_guard<std::mutex> lock(counted_mutex_);
  return counted_;
}

void PrunedTables::add_counted(const PrunedCounts& c) const {
  std::lock_guard<std::mutex> lock(counted_mutex_);
  counted_ += c;
}

}  // namespace zak
