#pragma once
#include <string>

#include "app/job.h"

namespace zak {

enum class ProjectRead { ok, refused, cannot_open };

// Reads the six project settings into `settings`. `why` receives the file
// layer's reason when the file cannot be opened.
ProjectRead read_project_file(const std::string& path, JobSettings& settings, std::string* why);

// The same from lines already read.
bool read_project_lines(const std::vector<std::string>& lines, JobSettings& settings);

}  // namespace zak
