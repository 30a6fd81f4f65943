#pragma once
// What the pruned search's best-point step reads for one subset, and what it
// counts.
//
// The grid is in the pruned tables' internal order (search/pruned_tables.h).
// The step finds c*, the first maximum among the points where every datum of
// the subset matches (the highest sum, then the lowest original number), and
// proves that no point beats it: a strictly greater sum, or an equal sum at a
// lower original number. Then c* is the first maximum of the whole grid and
// the subset's hit; otherwise the subset has none. A block of points is passed
// over only when its bound is below c*'s sum, or equal to it with every
// original number in the block above c*'s.
#include <cstddef>
#include <cstdint>

namespace zak {

struct PrunedStep {
  // The prefix (every datum but the last) summed at a point: base there
  // (a 16-bit row of sums, or none) plus the byte rows. Either a base and one
  // row, with the cache below, or three or four rows.
  const std::int16_t* base;
  const std::int8_t* rows[4];
  int n_rows;
  const std::int8_t* last;  // the last datum's fitness row
  const std::uint64_t* last_match;
  // Per block, a bound on the prefix sum; with a cache, lowered to the
  // block's exact maximum when the block is summed into it.
  std::int16_t* prefix_max;
  const std::int16_t* last_max;          // per block, the last row's maximum
  const std::int16_t* prefix_group_max;  // the same per group of 32 blocks
  const std::int16_t* last_group_max;
  // The 64-bit words where every prefix datum matches somewhere: word
  // numbers and their bits.
  const std::uint32_t* match_words;
  const std::uint64_t* match_bits;
  std::size_t n_match_words;
  // With a cache (not null), the prefix is summed block by block when a
  // subset first needs the block, and kept for the next subsets of the same
  // prefix; a block is summed when its epoch entry is not `epoch`.
  std::int16_t* cache;
  std::uint32_t* cache_epoch;
  std::uint32_t epoch;
  const std::int32_t* original;     // per internal position, the point's number from 0
  const std::int32_t* block_first;  // per block, its lowest original number
  const std::int32_t* group_first;  // per group of blocks, its lowest original number
  std::size_t block;                // 32 or 64
  std::size_t n_groups;             // a multiple of 32; padding groups bound below any sum
  // Room for one entry per match word and 64 sums each, and per group the
  // blocks already summed (all zero between steps).
  std::uint32_t* scratch_word;
  std::uint64_t* scratch_bits;
  std::int16_t* scratch_sums;
  std::uint32_t* scratch_done;
};

struct PrunedCounts {
  std::int64_t prefixes = 0;  // last prefix levels prepared (every combination)
  std::int64_t subsets = 0;   // subsets with a matching point: those the full scan scans
  std::int64_t words = 0;     // match words of the prefixes looked at
  std::int64_t matching = 0;  // matching points scored
  std::int64_t summed = 0;    // 64-point words summed to score them
  std::int64_t groups = 0;    // groups of blocks whose bound reached c*
  std::int64_t bounded = 0;   // other blocks whose bound reached c*
  std::int64_t filled = 0;    // blocks of a prefix summed into the cache
  std::int64_t blocks = 0;    // blocks scanned to prove or refute c*
  std::int64_t beaten = 0;    // subsets whose c* a point of a scanned block beat
  std::int64_t hits = 0;
  PrunedCounts& operator+=(const PrunedCounts& o) {
    prefixes += o.prefixes, subsets += o.subsets, words += o.words, matching += o.matching;
    summed += o.summed, groups += o.groups, bounded += o.bounded, filled += o.filled;
    blocks += o.blocks, beaten += o.beaten, hits += o.hits;
    return *this;
  }
};

}  // namespace zak
