#pragma once
#include <optional>
#include <ostream>
#include <string_view>

#include "app/project_file.h"
#include "search/progress.h"
#include "search/random.h"
#include "textio/console.h"

namespace zak {

class Warnings;

// How the job runs, beyond its files.
struct JobOptions {
  int threads = 1;
  std::optional<SeedWords> seed;    // in place of the clock, for a clock-seeded job
  std::ostream* notices = nullptr;  // standard error: the seed a job drew from the clock
  Warnings* warnings = nullptr;     // values almost surely mistaken; none are shown when not given
  // Follows the search beside the console's progress line (a program that
  // runs jobs in-process draws its own).
  const SearchProgress* progress = nullptr;
};

// Runs the project's job from its files to the results file: data, pref.txt,
// grid points, weights, tables, search and results, in that order, each
// refusing what it cannot serve before any later work is done. A results
// file that is one of the job's files is refused before the search.
// `home_directory` holds pref.txt and zak_array.txt.
void run_job(const Project& project, std::string_view home_directory, const JobOptions& options, Console& console);

}  // namespace zak
