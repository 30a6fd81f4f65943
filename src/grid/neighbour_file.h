#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/job.h"

namespace zak {

// neighbour_lists[i - 1] holds the neighbours given for grid point i, in file order.
struct NeighbourLists {
  std::vector<std::vector<std::int32_t>> lists;
  std::int32_t line_counter = 0;  // lines read over all calls, for memory-error messages
};

// Reads the job's neighbour file; sets n_grid.
void GP_read_NBS_file(Job& job, NeighbourLists& nbs);
void GP_read_NBS_lines(Job& job, NeighbourLists& nbs, std::vector<std::string> lines, const std::string& file);

}  // namespace zak
