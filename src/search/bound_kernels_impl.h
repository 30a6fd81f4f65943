// The pruned search's kernels, built with the others for every instruction
// set (included by kernels_impl.h inside the same namespace machinery).
#include <climits>

#include "search/pruned_step.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace zak::KERNEL_NS {

// Lane masks of compare results: bit(s) per lane, lowest lane first.
#if KERNEL_VBYTES == 64 && defined(__AVX512BW__)
constexpr int lane_bits = 1;
static inline std::uint64_t lane_mask(vec c) {
  __m512i x;
  std::memcpy(&x, &c, sizeof x);
  return _mm512_movepi16_mask(x);
}
#elif KERNEL_VBYTES == 32 && defined(__AVX2__)
constexpr int lane_bits = 2;
static inline std::uint64_t lane_mask(vec c) {
  __m256i x;
  std::memcpy(&x, &c, sizeof x);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
}
#elif KERNEL_VBYTES == 16 && defined(__SSE2__)
constexpr int lane_bits = 2;
static inline std::uint64_t lane_mask(vec c) {
  __m128i x;
  std::memcpy(&x, &c, sizeof x);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(x));
}
#else
constexpr int lane_bits = 1;
static inline std::uint64_t lane_mask(vec c) {
  std::uint64_t m = 0;
  for (std::size_t l = 0; l < lanes; ++l) m |= static_cast<std::uint64_t>(c[l] != 0) << l;
  return m;
}
#endif

// The lowest lane of a mask, removed from it.
static inline std::size_t take_lane(std::uint64_t& m) {
  const std::size_t l = static_cast<std::size_t>(__builtin_ctzll(m)) / lane_bits;
  m &= m - 1;
  if constexpr (lane_bits == 2) m &= m - 1;
  return l;
}

// One bit per element i of 32 (lowest first) where a[i] + b[i] >= t.
static inline std::uint32_t mask32(const std::int16_t* a, const std::int16_t* b, vec t) {
#if KERNEL_VBYTES == 64 && defined(__AVX512BW__)
  return static_cast<std::uint32_t>(lane_mask(load(a) + load(b) >= t));
#elif KERNEL_VBYTES == 32 && defined(__AVX2__)
  const vec c0 = load(a) + load(b) >= t, c1 = load(a + 16) + load(b + 16) >= t;
  __m256i x0, x1;
  std::memcpy(&x0, &c0, sizeof x0);
  std::memcpy(&x1, &c1, sizeof x1);
  // Packing works within 128-bit halves; the permute puts the bytes in order.
  const __m256i p = _mm256_permute4x64_epi64(_mm256_packs_epi16(x0, x1), 0xD8);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(p));
#elif KERNEL_VBYTES == 16 && defined(__SSE2__)
  std::uint32_t m = 0;
  for (int h = 0; h < 2; ++h) {
    const vec c0 = load(a + 16 * h) + load(b + 16 * h) >= t;
    const vec c1 = load(a + 16 * h + 8) + load(b + 16 * h + 8) >= t;
    __m128i x0, x1;
    std::memcpy(&x0, &c0, sizeof x0);
    std::memcpy(&x1, &c1, sizeof x1);
    m |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(x0, x1))) << (16 * h);
  }
  return m;
#else
  std::uint32_t m = 0;
  for (std::size_t i = 0; i < 32; ++i) m |= static_cast<std::uint32_t>(a[i] + b[i] >= t[0]) << i;
  return m;
#endif
}

// Lanes set (-1) where bits of `chunk` are set, lowest bit to lowest lane.
#if KERNEL_VBYTES == 64 && defined(__AVX512BW__)
static inline vec expand_bits(std::uint64_t chunk) {
  const __m512i x = _mm512_movm_epi16(static_cast<__mmask32>(chunk));
  vec v;
  std::memcpy(&v, &x, sizeof v);
  return v;
}
#else
static_assert(lanes <= 16, "one 16-bit lane per bit");
alignas(64) constexpr std::uint16_t lane_bit[16] = {1,     2,     4,     8,      16,     32,     64,     128,
                                                    256,   512,   1024,  2048,   4096,   8192,   16384,  32768};
static inline vec expand_bits(std::uint64_t chunk) {
  vec bit;
  std::memcpy(&bit, lane_bit, sizeof bit);
  const vec x = vec{} + static_cast<std::int16_t>(chunk);
  return (x & bit) == bit;
}
#endif

static inline std::int16_t hmax(vec m) {
  typedef std::int16_t v8 __attribute__((vector_size(16)));
  v8 h;
  std::memcpy(&h, &m, sizeof h);
  for (std::size_t c = 1; c < sizeof(vec) / sizeof(v8); ++c) {
    v8 x;
    std::memcpy(&x, reinterpret_cast<const char*>(&m) + c * sizeof(v8), sizeof x);
    h = h > x ? h : x;
  }
  v8 s = __builtin_shufflevector(h, h, 4, 5, 6, 7, 0, 1, 2, 3);
  h = h > s ? h : s;
  s = __builtin_shufflevector(h, h, 2, 3, 0, 1, 6, 7, 4, 5);
  h = h > s ? h : s;
  s = __builtin_shufflevector(h, h, 1, 0, 3, 2, 5, 4, 7, 6);
  h = h > s ? h : s;
  return h[0];
}

void add_rows_max(std::int16_t* dst, std::int16_t* __restrict dst_max, const std::int16_t* a,
                  const std::int16_t* b, std::size_t n, std::size_t block) {
  for (std::size_t b0 = 0, k = 0; b0 < n; b0 += block, ++k) {
    vec m = load(a + b0) + load(b + b0);
    std::memcpy(dst + b0, &m, sizeof m);
    for (std::size_t i = b0 + lanes; i < b0 + block; i += lanes) {
      const vec s = load(a + i) + load(b + i);
      std::memcpy(dst + i, &s, sizeof s);
      m = vmax(m, s);
    }
    dst_max[k] = hmax(m);
  }
}

// A vector of byte rows, sign-extended (one instruction where the set has it).
static inline vec load8(const std::int8_t* p) {
  vec v;
#if KERNEL_VBYTES == 64 && defined(__AVX512BW__)
  const __m512i x = _mm512_cvtepi8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  std::memcpy(&v, &x, sizeof v);
#elif KERNEL_VBYTES == 32 && defined(__AVX2__)
  const __m256i x = _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  std::memcpy(&v, &x, sizeof v);
#elif KERNEL_VBYTES == 16 && defined(__SSE2__)
  const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  const __m128i x = _mm_srai_epi16(_mm_unpacklo_epi8(b, b), 8);
  std::memcpy(&v, &x, sizeof v);
#else
  typedef std::int8_t vec8 __attribute__((vector_size(lanes)));
  vec8 b;
  std::memcpy(&b, p, sizeof b);
  v = __builtin_convertvector(b, vec);
#endif
  return v;
}

template <bool Wide, bool Max>
static void add_fitness_as(std::int16_t* __restrict dst, std::int16_t* __restrict dst_max, const std::int16_t* a,
                           const std::int8_t* a8, const std::int8_t* b, std::size_t n, std::size_t block) {
  for (std::size_t b0 = 0, k = 0; b0 < n; b0 += block, ++k) {
    vec m = vec{} + static_cast<std::int16_t>(-32768);
    for (std::size_t i = b0; i < b0 + block; i += lanes) {
      const vec s = (Wide ? load(a + i) : load8(a8 + i)) + load8(b + i);
      std::memcpy(dst + i, &s, sizeof s);
      if constexpr (Max) m = vmax(m, s);
    }
    if constexpr (Max) dst_max[k] = hmax(m);
  }
}

void add_fitness(std::int16_t* dst, std::int16_t* dst_max, const std::int16_t* a, const std::int8_t* a8,
                 const std::int8_t* b, std::size_t n, std::size_t block) {
  if (a)
    dst_max ? add_fitness_as<true, true>(dst, dst_max, a, a8, b, n, block)
            : add_fitness_as<true, false>(dst, dst_max, a, a8, b, n, block);
  else
    dst_max ? add_fitness_as<false, true>(dst, dst_max, a, a8, b, n, block)
            : add_fitness_as<false, false>(dst, dst_max, a, a8, b, n, block);
}

// The prefix sum: the 16-bit base row (when Base) and R byte rows.
template <int R, bool Base>
static inline vec prefix_at(const PrunedStep& s, std::size_t i) {
  vec v = load8(s.rows[0] + i);
  if constexpr (Base) v += load(s.base + i);
  if constexpr (R > 1) v += load8(s.rows[1] + i);
  if constexpr (R > 2) v += load8(s.rows[2] + i);
  if constexpr (R > 3) v += load8(s.rows[3] + i);
  return v;
}

template <int R, bool Base>
static inline int point_sum(const PrunedStep& s, std::size_t i) {
  int v = s.rows[0][i] + s.last[i];
  if constexpr (Base) v += s.base[i];
  if constexpr (R > 1) v += s.rows[1][i];
  if constexpr (R > 2) v += s.rows[2][i];
  if constexpr (R > 3) v += s.rows[3][i];
  return v;
}

// The prefix of block b summed into the cache, with its exact maximum.
template <int R, bool Base, std::size_t Block>
static inline void fill_block(const PrunedStep& s, std::size_t b) {
  const std::size_t i0 = b * Block;
  vec m = vec{} + static_cast<std::int16_t>(-32768);
  for (std::size_t i = i0; i < i0 + Block; i += lanes) {
    const vec x = prefix_at<R, Base>(s, i);
    std::memcpy(s.cache + i, &x, sizeof x);
    m = vmax(m, x);
  }
  s.prefix_max[b] = hmax(m);
  s.cache_epoch[b] = s.epoch;
}

// Whether a point of block b beats (value, number).
template <int R, bool Base, bool Cached, std::size_t Block>
static inline bool block_beats(const PrunedStep& s, std::size_t b, int value, std::int32_t number) {
  const vec t = vec{} + static_cast<std::int16_t>(value);
  for (std::size_t i = b * Block; i < (b + 1) * Block; i += lanes) {
    vec x = load8(s.last + i);
    if constexpr (Cached)
      x += load(s.cache + i);
    else
      x += prefix_at<R, Base>(s, i);
    std::uint64_t m = lane_mask(x >= t);
    while (m) {
      const std::size_t l = take_lane(m);
      if (x[l] > value || s.original[i + l] < number) return true;
    }
  }
  return false;
}

// The step works on its own copy of the description and of the counts, so
// that its stores (cache, scratch) cannot be taken to change them.
template <int R, bool Base, bool Cached, std::size_t Block>
std::int32_t best_point(const PrunedStep s, PrunedCounts& counts) {
  PrunedCounts c{};
  c.words = static_cast<std::int64_t>(s.n_match_words);
  // c* first: the words where every datum matches somewhere, kept without
  // branches (every word is written, the count grows only when it matches).
  std::size_t n = 0;
  for (std::size_t j = 0; j < s.n_match_words; ++j) {
    const std::size_t w = s.match_words[j];
    const std::uint64_t m = s.match_bits[j] & s.last_match[w];
    s.scratch_word[n] = static_cast<std::uint32_t>(w);
    s.scratch_bits[n] = m;
    n += m != 0;
  }
  if (n == 0) {
    counts += c;
    return -1;
  }
  static_assert(Block == 32 || Block == 64, "a 64-bit word of match bits is one or two blocks");
  // The highest sum among the matching points, vector by vector: every
  // matching word, since skipping some by their bounds costs more in
  // mispredicted branches than it saves. The blocks of these words are then
  // summed in full, so that their highest sum is known too, and the sums
  // are kept for the lowest numbers among equals.
  constexpr std::size_t per_word = 64 / lanes;
  const vec lowest = vec{} + static_cast<std::int16_t>(-32768);
  vec acc = lowest, all = lowest;
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t w = s.scratch_word[j], i0 = w * 64;
    const std::uint64_t m = s.scratch_bits[j];
    c.matching += __builtin_popcountll(m);
    for (std::size_t v = 0; v < per_word; ++v) {
      const std::size_t i = i0 + v * lanes;
      const vec x = prefix_at<R, Base>(s, i) + load8(s.last + i);
      const vec keep = expand_bits(m >> (v * lanes));
      std::memcpy(s.scratch_sums + j * 64 + v * lanes, &x, sizeof x);
      acc = vmax(acc, (x & keep) | (lowest & ~keep));
      all = vmax(all, x);
    }
    // These blocks need no bound test below.
    s.scratch_done[w * 64 / Block / 32] |= (Block == 64 ? 1u : 3u) << (w * 64 / Block % 32);
  }
  ++c.subsets;
  c.summed += static_cast<std::int64_t>(n);
  const int value = hmax(acc);
  std::int32_t number = INT_MAX, other = INT_MAX;
  std::int32_t result = -1;
  if (hmax(all) > value) goto done;  // a point that does not match beats them all
  {
    // c*: the lowest number among the matching points of that sum; a point
    // of the same sum that does not match, with a lower number, beats it.
    const vec t = vec{} + static_cast<std::int16_t>(value);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t v = 0; v < per_word; ++v) {
        std::uint64_t mm = lane_mask(load(s.scratch_sums + j * 64 + v * lanes) == t);
        while (mm) {
          const std::size_t l = v * lanes + take_lane(mm);
          const std::int32_t o = s.original[s.scratch_word[j] * 64 + l];
          std::int32_t& low = (s.scratch_bits[j] >> l) & 1 ? number : other;
          low = o < low ? o : low;
        }
      }
    if (other < number) goto done;
    // The proof on the other blocks: groups of blocks, then blocks, whose
    // bound reaches c*.
    for (std::size_t g0 = 0; g0 < s.n_groups; g0 += lanes) {
      std::uint64_t gm = lane_mask(load(s.prefix_group_max + g0) + load(s.last_group_max + g0) >= t);
      while (gm) {
        const std::size_t g = g0 + take_lane(gm);
        // A bound equal to c*'s sum passes over the points of higher numbers.
        if (s.prefix_group_max[g] + s.last_group_max[g] == value && s.group_first[g] > number) continue;
        ++c.groups;
        std::uint32_t m = mask32(s.prefix_max + g * 32, s.last_max + g * 32, t) & ~s.scratch_done[g];
        while (m) {
          const std::size_t b = g * 32 + static_cast<std::size_t>(__builtin_ctz(m));
          m &= m - 1;
          if (s.prefix_max[b] + s.last_max[b] == value && s.block_first[b] > number) continue;
          ++c.bounded;
          if constexpr (Cached) {
            // A block summed into the cache gets its exact maximum as its
            // bound, for this subset and the next ones of the prefix.
            if (s.cache_epoch[b] != s.epoch) {
              fill_block<R, Base, Block>(s, b);
              ++c.filled;
              const int exact = s.prefix_max[b] + s.last_max[b];
              if (exact < value || (exact == value && s.block_first[b] > number)) continue;
            }
          }
          ++c.blocks;
          if (block_beats<R, Base, Cached, Block>(s, b, value, number)) {
            ++c.beaten;
            goto done;
          }
        }
      }
    }
    result = number;
    ++c.hits;
  }
done:
  for (std::size_t j = 0; j < n; ++j) s.scratch_done[s.scratch_word[j] * 64 / Block / 32] = 0;
  counts += c;
  return result;
}

template <int R, bool Base, bool Cached>
std::int32_t best_point_sized(const PrunedStep& s, PrunedCounts& c) {
  return s.block == 32 ? best_point<R, Base, Cached, 32>(s, c) : best_point<R, Base, Cached, 64>(s, c);
}

// The shapes the searches use: a summed prefix level and one more row,
// kept in the cache (exhaustive), or three or four rows (random).
std::int32_t pruned_best_point(const PrunedStep& s, PrunedCounts& c) {
  if (s.base) return best_point_sized<1, true, true>(s, c);
  return s.n_rows == 3 ? best_point_sized<3, false, false>(s, c) : best_point_sized<4, false, false>(s, c);
}

}  // namespace zak::KERNEL_NS
