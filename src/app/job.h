#pragma once
// The state of one job, passed explicitly to every routine of the job.
#include <cstdint>
#include <string>
#include <vector>

#include "data/fault_datum.h"
#include "grid/grid_point.h"
#include "grid/tables.h"
#include "grid/weight_table.h"
#include "core/paths.h"
#include "core/stamp.h"
#include "textio/console.h"

namespace zak {

struct JobSettings {
  std::string home_directory = std::string(path_width, ' ');
  std::string DataFile = std::string(path_width, ' ');
  std::string SaveFile = std::string(path_width, ' ');
  std::int8_t k = 0;
  std::string data_type_word = "    ";
  std::int32_t Nrandom = 0;
  bool clock_seed = false;
  char data_type = 'g';
  std::string grid_file_path = std::string(path_width, ' ');
  std::int32_t misft_threshold = 0;
  std::int32_t iteration_limit = 0;
  std::string neighbour_file_path = std::string(path_width, ' ');
};

struct Job {
  explicit Job(Console& c) : console(c) {}
  Console& console;
  JobSettings settings;
  Stamp job_start, job_end;

  bool has_fault_data = false;
  std::vector<FaultDatum> fault_data;  // fault_data[i - 1] is datum i
  std::int16_t n_data = 0;

  std::vector<GridPoint> grid_points;  // grid_points[g - 1] is grid point g
  std::int32_t n_grid = 0;

  WeightTable weights{};
  std::string weight_label = std::string(40, ' ');

  Tables tables;

  int threads = 1;  // worker threads for the table fill and the searches
};

}  // namespace zak
