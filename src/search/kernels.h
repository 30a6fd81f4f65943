#pragma once
// Integer kernels of the searches over contiguous grid rows. They have one
// source and are built for several instruction sets; all give the same
// results, so the one chosen at run time cannot change a job's output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/pruned_step.h"

namespace zak {

// Rows of 16-bit fitness are padded to a multiple of this many grid points
// with a value that can never be the highest sum.
inline constexpr std::size_t kernel_block = 256;
inline constexpr std::int16_t padding_fitness = -1000;

struct KernelSet {
  const char* name;
  // dst = a + b over n 16-bit elements (n a multiple of 64; in place allowed).
  void (*add_rows)(std::int16_t* dst, const std::int16_t* a, const std::int16_t* b, std::size_t n);
  // dst = a AND b over `words` 64-bit words; whether any bit is set.
  bool (*and_rows_any)(std::uint64_t* dst, const std::uint64_t* a, const std::uint64_t* b, std::size_t words);
  // Whether a AND b has any bit set.
  bool (*and_any)(const std::uint64_t* a, const std::uint64_t* b, std::size_t words);
  // The 0-based index of the first highest element of p + f over n elements
  // (n a multiple of kernel_block, padding included).
  std::size_t (*argmax_of_sum)(const std::int16_t* p, const std::int16_t* f, std::size_t n);

  // The pruned search's kernels (search/pruned_step.h).
  // dst = a + b over n elements, and the highest element of each run of
  // `block` (a multiple of 32 dividing n) into dst_max.
  void (*add_rows_max)(std::int16_t* dst, std::int16_t* dst_max, const std::int16_t* a, const std::int16_t* b,
                       std::size_t n, std::size_t block);
  // dst = a + b over n elements, a a 16-bit row or (a null) the byte row a8,
  // b a byte row; with the highest of each run of `block` into dst_max
  // unless it is null.
  void (*add_fitness)(std::int16_t* dst, std::int16_t* dst_max, const std::int16_t* a, const std::int8_t* a8,
                      const std::int8_t* b, std::size_t n, std::size_t block);
  // The best point of one subset: its original number (from 0) when it is
  // the first maximum of the grid and every datum matches there, else -1.
  std::int32_t (*pruned_best_point)(const PrunedStep& step, PrunedCounts& counts);
};

// The best set this processor runs, or the one named by ZAKARAN_KERNEL
// (generic, avx2, avx512) when set and supported.
const KernelSet& kernels();
// A set by name, or nullptr when not built or not supported here.
const KernelSet* kernel_set(const char* name);
// Every set this processor runs: generic, then avx2 and avx512 where supported.
std::vector<const KernelSet*> kernel_sets();

}  // namespace zak
