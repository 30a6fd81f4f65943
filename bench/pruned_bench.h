#pragma once
// The pruned search's part of zakaran-bench.
#include "textio/console.h"

namespace zak {

struct PrunedBenchOptions {
  int threads = 1;        // the "all threads" runs
  int grid_points = 20000;
  int data = 48;          // k = 5 of these (nodal planes for the focal job)
  int repeat = 1;         // each time the best of this many runs
  int random_subsets = 200000;
};

// Prints the figures: the full scan against the pruned form on one and on
// all threads, per job, grid order and block size, with the floor.
void pruned_bench(const PrunedBenchOptions& options, Console& console);

}  // namespace zak
