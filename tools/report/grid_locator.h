#pragma once
// Finding the grid points file that a results file names by file name only.
#include <optional>
#include <string>

namespace zak::report {

// Where the grid file named `grid_name` (record 5 of the results file at
// `results_path`) is: beside the results file, in the current directory, or
// where the job's pref.txt points (a pref.txt beside the results file, one
// folder up, or in the current directory, whose grid file has that name).
// Empty when none exists.
std::optional<std::string> locate_grid(const std::string& results_path, const std::string& grid_name);

}  // namespace zak::report
