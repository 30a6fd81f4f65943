#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zak {

// Fitness (signed byte) and match flag (0xFF / 0x00) of every grid point and
// datum; element (g, d), both from 1, lies at (g - 1) + (d - 1) * n_grid.
struct Tables {
  std::size_t n_grid = 0, n_data = 0;
  std::unique_ptr<std::int8_t[]> fitness;
  std::unique_ptr<std::uint8_t[]> match;
  const std::int8_t* fitness_row(std::size_t d0) const { return fitness.get() + d0 * n_grid; }
  const std::uint8_t* match_row(std::size_t d0) const { return match.get() + d0 * n_grid; }
};

}  // namespace zak
