#pragma once
// The processor's own weights reader, table fill and search, as the report
// uses them. The one place that knows how they are called.
#include <cstdint>
#include <string>
#include <vector>

#include "data/fault_datum.h"
#include "grid/grid_point.h"
#include "grid/tables.h"
#include "grid/weight_table.h"
#include "search/random.h"

namespace zak::report {

struct Weights {
  WeightTable table{};
  std::string label;  // without trailing blanks
};

// The weights file through the processor's reader; a diagnostic (zak::Error) names
// the file when it cannot be read or is refused.
Weights read_weights(const std::string& path);

// The fitness and match tables of `data` on `grid`, filled by the processor.
Tables fill_tables(const std::vector<GridPoint>& grid, const std::vector<FaultDatum>& data, const WeightTable& w,
                   std::int32_t threshold, int threads);

// The rows of `entries` (0-based) of `all`, in that order: the tables of a
// replicate whose data are copies of the job's.
Tables gather_rows(const Tables& all, const std::vector<std::uint32_t>& entries);

// Hit counts (hits[g - 1] for grid point g) of `subsets` random subsets of k
// data drawn from `rng`, scored by the processor's search on one thread. The
// tables are used up.
std::vector<std::uint32_t> random_search_hits(Tables&& tables, int k, bool focal, std::int32_t subsets,
                                              RandomGenerator& rng);

}  // namespace zak::report
