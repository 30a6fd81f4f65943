#pragma once
#include <string>
#include <vector>

#include "app/job.h"

namespace zak {

// Reads zak_array.txt from the home directory into the job's WeightTable
// and weight_label, and validates the weights.
void determine_weightfunc(Job& job);
void determine_weightfunc_lines(Job& job, std::vector<std::string> lines, const std::string& file);

}  // namespace zak
