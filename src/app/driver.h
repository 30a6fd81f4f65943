#pragma once
#include <string_view>

#include "app/project_file.h"
#include "search/progress.h"
#include "textio/console.h"

namespace zak {

// Runs the project's job from its files to the results file: data, pref.txt,
// grid points, weights, tables, search and results, in that order, each
// refusing what it cannot serve before any later work is done.
// `home_directory` holds pref.txt and zak_array.txt. `progress`, when set,
// follows the search beside the console's progress line (a program that runs
// jobs in-process draws its own).
void run_job(const Project& project, std::string_view home_directory, int threads, Console& console,
             const SearchProgress* progress = nullptr);

}  // namespace zak
