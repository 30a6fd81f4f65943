#pragma once
// The pieces of the enumeration that both forms of the search share.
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

}  // namespace zak
