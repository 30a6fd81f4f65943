#pragma once
// The weight function file, zak_array.txt: 181 weights for misfit angles 0..180
// degrees, then a label, free format.
#include <filesystem>
#include <string>
#include <vector>

#include "grid/weight_table.h"

namespace zak {

struct WeightFunction {
  WeightTable weights{};
  std::string label = std::string(40, ' ');  // 40 columns, blank-padded
};

// Reads and validates the weights. A weight out of range is the job's error
// under "determine_weightfunc"; a file that cannot be read as weights is a
// diagnostic naming it.
WeightFunction read_weight_function(const std::filesystem::path& path);
WeightFunction read_weight_lines(std::vector<std::string> lines, const std::string& file);

}  // namespace zak
