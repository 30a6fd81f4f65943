// One source for the kernels of every instruction set: included by each
// kernels_*.cpp with KERNEL_NS defined, compiled with that set's flags.
#include <algorithm>
#include <cstring>

#include "search/kernels.h"

namespace zak::KERNEL_NS {

#pragma GCC diagnostic ignored "-Wpsabi"
// Vectors of the instruction set's own width (KERNEL_VBYTES), so that every
// operation below is one register instruction (vpaddw, vpmaxsw, vpcmpgtw,
// vpblendvb) and nothing goes through memory.
typedef std::int16_t vec __attribute__((vector_size(KERNEL_VBYTES)));
constexpr std::size_t lanes = KERNEL_VBYTES / 2;
static_assert(kernel_block % (4 * lanes) == 0, "a block is whole groups of four vectors");

static inline vec load(const std::int16_t* p) {
  vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
static inline vec vmax(vec a, vec b) { return a > b ? a : b; }

void add_rows(std::int16_t* dst, const std::int16_t* a,
              const std::int16_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; i += lanes) {
    const vec s = load(a + i) + load(b + i);
    std::memcpy(dst + i, &s, sizeof s);
  }
}

bool and_rows_any(std::uint64_t* dst, const std::uint64_t* a,
                  const std::uint64_t* b, std::size_t words) {
  std::uint64_t acc = 0;
  for (std::size_t i = 0; i < words; ++i) {
    const std::uint64_t x = a[i] & b[i];
    dst[i] = x;
    acc |= x;
  }
  return acc != 0;
}

bool and_any(const std::uint64_t* __restrict a, const std::uint64_t* __restrict b, std::size_t words) {
  std::uint64_t acc = 0;
  for (std::size_t i = 0; i < words; ++i) acc |= a[i] & b[i];
  return acc != 0;
}

// One pass keeps, per lane, the highest block maximum and the first block
// that reached it; the first block holding the overall maximum is then the
// lowest such block among the lanes that hold it, and only that block is
// scanned again for the first index.
std::size_t argmax_of_sum(const std::int16_t* __restrict p, const std::int16_t* __restrict f, std::size_t n) {
  constexpr std::size_t chunk_blocks = 32768;  // block numbers fit the 16-bit lanes
  std::int32_t best_value = -32769;
  std::size_t best_index = 0;
  for (std::size_t c0 = 0; c0 < n; c0 += chunk_blocks * kernel_block) {
    const std::size_t cn = std::min(n - c0, chunk_blocks * kernel_block);
    const std::int16_t* pc = p + c0;
    const std::int16_t* fc = f + c0;
    vec run = vec{} + static_cast<std::int16_t>(-32768);
    vec blk = vec{};
    for (std::size_t b = 0; b < cn / kernel_block; ++b) {
      const std::int16_t* pp = pc + b * kernel_block;
      const std::int16_t* ff = fc + b * kernel_block;
      // Four independent running maxima hide the latency of vpmaxsw.
      vec m0 = load(pp) + load(ff), m1 = load(pp + lanes) + load(ff + lanes);
      vec m2 = load(pp + 2 * lanes) + load(ff + 2 * lanes), m3 = load(pp + 3 * lanes) + load(ff + 3 * lanes);
      for (std::size_t i = 4 * lanes; i < kernel_block; i += 4 * lanes) {
        m0 = vmax(m0, load(pp + i) + load(ff + i));
        m1 = vmax(m1, load(pp + i + lanes) + load(ff + i + lanes));
        m2 = vmax(m2, load(pp + i + 2 * lanes) + load(ff + i + 2 * lanes));
        m3 = vmax(m3, load(pp + i + 3 * lanes) + load(ff + i + 3 * lanes));
      }
      const vec bm = vmax(vmax(m0, m1), vmax(m2, m3));
      const vec gt = bm > run;
      run = gt ? bm : run;
      blk = gt ? vec{} + static_cast<std::int16_t>(b) : blk;
    }
    std::int32_t cmax = -32768;
    for (std::size_t l = 0; l < lanes; ++l) cmax = run[l] > cmax ? run[l] : cmax;
    if (cmax <= best_value) continue;  // an earlier chunk holds it first
    std::int32_t first_block = 32767;
    for (std::size_t l = 0; l < lanes; ++l)
      if (run[l] == cmax && blk[l] < first_block) first_block = blk[l];
    const std::size_t base = static_cast<std::size_t>(first_block) * kernel_block;
    for (std::size_t i = 0; i < kernel_block; ++i)
      if (pc[base + i] + fc[base + i] == cmax) {
        best_index = c0 + base + i;
        break;
      }
    best_value = cmax;
  }
  return best_index;
}

}  // namespace zak::KERNEL_NS

#include "search/bound_kernels_impl.h"

namespace zak::KERNEL_NS {

extern const KernelSet set;
const KernelSet set = {KERNEL_NAME,  add_rows,    and_rows_any,     and_any, argmax_of_sum,
                       add_rows_max, add_fitness, pruned_best_point};

}  // namespace zak::KERNEL_NS
