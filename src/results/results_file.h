#pragma once
#include <string>

#include "app/job.h"

namespace zak {

// The whole results file as text.
std::string format_results(const Job& job, const Stamp& start, const Stamp& end);

// "YYYY/MM/DD HH:MM:SS.mmm"
std::string format_stamp(const Stamp& s);

// Writes the results file at SaveFile: to a temporary file beside it first,
// renamed over it only when complete, so that a failed write never leaves a
// partial file and an earlier one stays whole until the new one is.
void ZAK_save_results(Job& job, const Stamp& job_start, const Stamp& job_end);

}  // namespace zak
