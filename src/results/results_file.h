#pragma once
// The results file of a job: the data as the job understood them, the hits
// of every grid point that has any, and the job's settings and time stamps.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/stamp.h"
#include "data/fault_datum.h"

namespace zak {

// What a results file records.
struct JobResults {
  std::span<const FaultDatum> data;
  std::int32_t grid_count = 0;           // as the grid points file's line 1 gives it
  std::span<const std::uint32_t> hits;   // hits[g - 1] for grid point g
  std::filesystem::path grid_file;       // recorded by its file name
  std::filesystem::path data_file;       // recorded as the project file gives it
  int k = 0;
  std::int32_t random_subsets = 0;
  bool clock_seed = false;
  std::string weight_label;
  std::int32_t misfit_threshold = 0;
  Stamp start, end;
};

// The whole results file as text.
std::string format_results(const JobResults& r);

// "YYYY/MM/DD HH:MM:SS.mmm"
std::string format_stamp(const Stamp& s);

// Writes the results file at `save_file`: to a temporary file beside it first,
// renamed over it only when complete, so that a failed write never leaves a
// partial file and an earlier one stays whole until the new one is. Errors
// are the job's, under "ZAK_save_results", or a diagnostic when the data
// could not be written.
void save_results(const std::filesystem::path& save_file, const JobResults& r);

}  // namespace zak
