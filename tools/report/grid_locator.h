#pragma once
// Finding the grid points file that a results file names by file name only.
#include <optional>
#include <string>
#include <vector>

namespace zak::report {

// Where the grid file named `grid_name` (record 5 of the results file at
// `results_path`) is: beside the results file, in the current directory, or
// where the job's pref.txt points (a pref.txt beside the results file, one
// folder up, or in the current directory, whose grid file has that name).
// Empty when none exists.
std::optional<std::string> locate_grid(const std::string& results_path, const std::string& grid_name);

// Where a file of the job's home folder (the processor's current directory,
// such as its zak_array.txt) may be: beside the results file, one folder up,
// and in the current directory, in that order; only those that exist.
std::vector<std::string> home_file_candidates(const std::string& results_path, const std::string& name);

}  // namespace zak::report
