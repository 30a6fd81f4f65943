#pragma once
// Jobs built in memory for the search tests and the benchmark: no files, and
// the same job for the same parameters on every machine. Test fixtures, not
// part of the programs.
#include <cstdint>

#include <vector>

#include "data/fault_datum.h"
#include "grid/grid_point.h"
#include "grid/tables.h"
#include "grid/weight_table.h"

namespace zak {

// Tables drawn directly: each datum fits well around a stretch of the grid
// (most of them around the same one) and falls off away from it, with noise,
// so neighbouring grid points have similar fitness as on a real grid.
struct RandomTablesShape {
  int n_data = 12;
  int n_grid = 700;
  int levels = 201;          // distinct fitness values; few levels give many ties
  int match_above = 40;      // fitness above this matches
  int never_matching = 1;    // data that match at no grid point
  std::uint32_t seed = 1;
};
Tables random_tables(const RandomTablesShape& shape);

// A job built in memory: its grid, data, weights and threshold, and the
// tables filled from them.
struct BuiltJob {
  std::vector<GridPoint> grid;
  std::vector<FaultDatum> data;
  WeightTable weights{};
  std::int32_t misfit_threshold = 30;
  Tables tables;
};

// The weights of the built jobs: 200 exp(-(a/30)^2) for a misfit of a degrees.
WeightTable gaussian_weights();

// Fault data against a grid of real stress tensors: most data fit one stress
// state within a few degrees, the rest are random; grid points are laid out
// so that consecutive points lie near each other in stress space. The
// Gaussian weights, threshold 30 degrees.
struct RealisticJobShape {
  int n_data = 80;
  int n_grid = 20000;  // approximate
  double outliers = 0.3;
  std::uint32_t seed = 1;
};
// The tables are filled on `threads` threads.
BuiltJob realistic_job(const RealisticJobShape& shape, int threads);

}  // namespace zak
