#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zak {

// Weights for misfit angles 0..180 degrees; fitness = weight - 100.
using WeightTable = std::array<std::int16_t, 181>;

}  // namespace zak
