#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/job.h"

namespace zak {

// Reads the six project settings into `settings`. A file that cannot be
// opened is a diagnostic naming it; one without a whole job is refused.
void read_project_file(std::string_view path, JobSettings& settings);

// The same from lines already read.
void read_project_lines(const std::vector<std::string>& lines, JobSettings& settings);

}  // namespace zak
