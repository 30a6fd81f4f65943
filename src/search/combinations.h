#pragma once
// The pieces of the enumeration that both forms of the search share.
#include <array>
#include <cstdint>
#include <vector>

#include "data/data_kind.h"
#include "search/random.h"

namespace zak {

// C(n, k) through logarithms in double precision; -1 when not representable.
std::int64_t count_combinations(std::int16_t n, std::int8_t k);

// The 1-based number of the first grid point with the highest sum.
std::int32_t best_grid_point(const std::int16_t* sums, std::int32_t n_grid);

// Draws one subset (1-based entry numbers, increasing) in the generator's
// exact order. `flags` is scratch of at least n_data bytes.
void draw_subset(RandomGenerator& rng, int n_data, int k, DataKind kind, std::vector<std::uint8_t>& flags,
                 std::int16_t* subset);

// Binomial coefficients C(m, r), r = 0..3, as the jumps over pruned subtrees need them.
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

// Whether entries a < b are the two nodal planes of one mechanism.
inline bool conjugate(int a, int b) { return (a & 1) && b == a + 1; }

}  // namespace zak
