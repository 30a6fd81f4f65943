#pragma once
// Integer kernels of the searches over contiguous grid rows. They have one
// source and are built for several instruction sets; all give the same
// results, so the one chosen at run time cannot change a job's output.
#include <cstddef>
#include <cstdint>

namespace zak {

// Rows of 16-bit fitness are padded to a multiple of this many grid points
// with a value that can never be the highest sum.
inline constexpr std::size_t kernel_block = 256;
inline constexpr std::int16_t padding_fitness = -1000;

struct KernelSet {
  const char* name;
  // dst = a + b over n 16-bit elements (n a multiple of kernel_block).
  void (*add_rows)(std::int16_t* dst, const std::int16_t* a, const std::int16_t* b, std::size_t n);
  // dst = a AND b over `words` 64-bit words; whether any bit is set.
  bool (*and_rows_any)(std::uint64_t* dst, const std::uint64_t* a, const std::uint64_t* b, std::size_t words);
  // Whether a AND b has any bit set.
  bool (*and_any)(const std::uint64_t* a, const std::uint64_t* b, std::size_t words);
  // The 0-based index of the first highest element of p + f over n elements
  // (n a multiple of kernel_block, padding included).
  std::size_t (*argmax_of_sum)(const std::int16_t* p, const std::int16_t* f, std::size_t n);
};

// The best set this processor runs, or the one named by ZAKARAN_KERNEL
// (generic, avx2, avx512) when set and supported.
const KernelSet& kernels();
// A set by name, or nullptr when not built or not supported here.
const KernelSet* kernel_set(const char* name);

}  // namespace zak
