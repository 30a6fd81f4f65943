#pragma once
#include <string>
#include <vector>

#include "app/job.h"

namespace zak {

inline constexpr int max_geological_data = 32767;
inline constexpr int max_mechanisms = 16383;

// Loads the job's DataFile into fault_data and n_data.
void read_FDT(Job& job);
void read_FMD(Job& job);

// The same from the lines of a data file.
void read_FDT_lines(Job& job, std::vector<std::string> lines);
void read_FMD_lines(Job& job, std::vector<std::string> lines);

}  // namespace zak
