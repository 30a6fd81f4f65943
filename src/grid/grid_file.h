#pragma once
#include <string>
#include <vector>

#include "app/job.h"

namespace zak {

// Reads the grid points file at the job's grid_file_path. Prints its own
// message and sets `failed` on failure; the caller reports.
void GP_read_CGP_file(Job& job, bool& failed);
void GP_read_CGP_lines(Job& job, std::vector<std::string> lines, bool& failed);

}  // namespace zak
