#pragma once
// The pruned search's working copy of the tables: the grid in an internal
// order where neighbouring points have similar fitness rows, cut into blocks
// whose per-datum maxima bound every sum inside them. Every point keeps its
// original number, which decides ties exactly as in file order.
#include <cstdint>
#include <mutex>
#include <vector>

#include "grid/tables.h"
#include "search/pruned_step.h"
#include "search/search_tables.h"

namespace zak {

// Internal position -> original grid point number (from 0): the grid cut in
// halves by the datum whose fitness varies most (of at most 64 data spread
// over the rows, measured on every point of a part of up to 65536), and
// each half again, down to blocks of `block` points that are alike in the
// data's fitness. Each half keeps its points in ascending number order.
std::vector<std::int32_t> similarity_order(const Tables& t, std::size_t block, int threads);

struct PrunedTables {
  static constexpr std::int32_t padding_number = 0x7fffffff;  // above every real number
  // Fitness beyond the last point: a sum there is at most the lowest real
  // sum and its number is above every real one, so it never beats a point.
  static constexpr std::int8_t padding_fitness = -128;
  static constexpr std::int16_t padding_bound = -1000;  // of blocks and groups past the grid
  static constexpr std::size_t group = 32;               // blocks per group

  std::size_t n_grid = 0, n_data = 0;
  std::size_t block = 0, n_blocks = 0;
  std::size_t stride = 0;        // elements per fitness row: whole blocks and whole kernel blocks
  std::size_t words = 0;         // 64-bit words per match row
  std::size_t block_stride = 0;  // elements per row of block maxima, a multiple of 64
  std::size_t group_stride = 0;  // elements per row of group maxima, a multiple of 32
  AlignedArray<std::int8_t> fitness;       // n_data byte rows in internal order, padded
  AlignedArray<std::uint64_t> match_bits;  // n_data rows in internal order
  AlignedArray<std::int16_t> block_max;    // per datum and block, the highest fitness
  AlignedArray<std::int16_t> group_max;    // per datum and group of blocks
  AlignedArray<std::int32_t> original;     // per internal position
  AlignedArray<std::int32_t> block_first;  // per block, the lowest original number in it
  AlignedArray<std::int32_t> group_first;  // per group of blocks, the same

  // `order`: internal position -> original number, a permutation of the
  // grid (the similarity order when empty); `block` 32 or 64.
  PrunedTables(const Tables& t, std::size_t block, int threads, std::vector<std::int32_t> order = {});
  const std::int8_t* F(int d) const { return fitness.data() + static_cast<std::size_t>(d - 1) * stride; }
  const std::uint64_t* M(int d) const { return match_bits.data() + static_cast<std::size_t>(d - 1) * words; }
  const std::int16_t* B(int d) const { return block_max.data() + static_cast<std::size_t>(d - 1) * block_stride; }
  const std::int16_t* G(int d) const { return group_max.data() + static_cast<std::size_t>(d - 1) * group_stride; }
  // Bytes held beyond the fitness rows and match bits.
  std::size_t extra_bytes() const;

  // What the searches on these tables counted, added by each worker when
  // it ends (for the benchmark and the tests).
  PrunedCounts counted() const;
  void add_counted(const PrunedCounts& c) const;

 private:
  mutable std::mutex counted_mutex_;
  mutable PrunedCounts counted_;
};

}  // namespace zak
