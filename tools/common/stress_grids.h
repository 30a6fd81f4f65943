#pragma once
// Grids of reduced stress tensors, as zakaran-grid writes them: evenly spread
// points in a locality order (consecutive points close together). Pure
// functions of their arguments, on any number of threads.
#include <cstdint>
#include <vector>

#include "stress_space.h"

namespace zak::stress {

// The seed zakaran-grid uses, so that the same arguments give the same file.
constexpr std::uint64_t default_grid_seed = 20110503;

// About n points spread evenly over the whole space, in locality order.
std::vector<Point5> even_grid(int n, std::uint64_t seed = default_grid_seed);

}  // namespace zak::stress
