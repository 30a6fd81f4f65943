#include "processor_link.h"

#include <cstring>
#include <sstream>

#include "app/job.h"
#include "core/error.h"
#include "grid/fitness_tables.h"
#include "grid/weight_function.h"
#include "report_error.h"
#include "search/kernels.h"
#include "search/searches.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak::report {

namespace {

// A job whose console output goes nowhere: the report's own output is the tables.
struct QuietJob {
  std::ostringstream out;
  Console console{out};
  Job job{console};
};

}  // namespace

Weights read_weights(const std::string& path) {
  std::string why;
  auto lines = read_text_lines(path, &why);
  if (!lines) throw ReportError(path + ": cannot read the weights file: " + why);
  QuietJob q;
  try {
    determine_weightfunc_lines(q.job, std::move(*lines), path);
  } catch (const Error& e) {
    if (!e.is_report()) throw ReportError(e.message);
    throw ReportError(path + ": " + e.message + " (a weight out of range)");
  }
  return {q.job.weights, std::string(trim_right(q.job.weight_label))};
}

Tables fill_tables(const std::vector<GridPoint>& grid, const std::vector<FaultDatum>& data, const WeightTable& w,
                   std::int32_t threshold, int threads) {
  QuietJob q;
  Job& job = q.job;
  job.grid_points = grid;
  job.n_grid = static_cast<std::int32_t>(grid.size());
  job.fault_data = data;
  job.n_data = static_cast<std::int16_t>(data.size());
  job.weights = w;
  job.settings.misft_threshold = threshold;
  job.threads = threads;
  try {
    allocate_fitness_and_match_tables(job);
  } catch (const Error&) {
    throw ReportError("not enough memory for the fitness tables of " + std::to_string(data.size()) + " data on " +
                      std::to_string(grid.size()) + " grid points");
  }
  fill_fitness_and_match_tables(job);
  return std::move(job.tables);
}

Tables gather_rows(const Tables& all, const std::vector<std::uint32_t>& entries) {
  Tables t;
  t.n_grid = all.n_grid;
  t.n_data = entries.size();
  const std::size_t bytes = t.n_grid * t.n_data;
  t.fitness.reset(new std::int8_t[bytes ? bytes : 1]);
  t.match.reset(new std::uint8_t[bytes ? bytes : 1]);
  for (std::size_t j = 0; j < entries.size(); ++j) {
    std::memcpy(t.fitness.get() + j * t.n_grid, all.fitness_row(entries[j]), t.n_grid);
    std::memcpy(t.match.get() + j * t.n_grid, all.match_row(entries[j]), t.n_grid);
  }
  return t;
}

std::vector<std::uint32_t> random_search_hits(const std::vector<GridPoint>& grid, Tables&& tables, int k, bool focal,
                                              std::int32_t subsets, RandomGenerator& rng) {
  QuietJob q;
  Job& job = q.job;
  job.grid_points = grid;
  job.n_grid = static_cast<std::int32_t>(grid.size());
  job.n_data = static_cast<std::int16_t>(tables.n_data);
  job.settings.k = static_cast<std::int8_t>(k);
  job.settings.Nrandom = subsets;
  job.threads = 1;
  job.tables = std::move(tables);
  search_random_fast(job, rng, focal, kernels(), true);
  std::vector<std::uint32_t> hits(grid.size());
  for (std::size_t g = 0; g < grid.size(); ++g) hits[g] = static_cast<std::uint32_t>(job.grid_points[g].hit_count);
  return hits;
}

}  // namespace zak::report
