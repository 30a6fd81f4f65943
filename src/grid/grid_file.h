#pragma once
#include <string>
#include <vector>

#include "app/job.h"

namespace zak {

// Reads the grid points file at the job's grid_file_path into grid_points
// and n_grid (the count as line 1 gives it).
void GP_read_CGP_file(Job& job);
void GP_read_CGP_lines(Job& job, std::vector<std::string> lines);

}  // namespace zak
