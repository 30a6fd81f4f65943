#include "tool_jobs.h"

#include <cmath>
#include <sstream>
#include <string>

#include "data/fdt_file.h"
#include "data/fmd_file.h"
#include "fault_synthesis.h"
#include "grid/fitness_tables.h"
#include "grid/grid_points_file.h"
#include "grid_text.h"
#include "sphere_sampling.h"
#include "stress_grids.h"

namespace zak {

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

ToolGrid tool_grid(int n_points) {
  ToolGrid g;
  g.random_order = stress::even_sphere_points(n_points, stress::default_grid_seed);
  for (int i : stress::locality_order(g.random_order)) g.tool_order.push_back(g.random_order[static_cast<std::size_t>(i)]);
  return g;
}

ToolJob tool_job(const std::vector<stress::Point5>& grid, const ToolJobShape& shape, int threads) {
  ToolJob job;
  job.grid = read_grid_points_lines(lines_of(grid::grid_file_text(grid))).points;
  const std::vector<stress::Axes> states = {{20, 5, 200, 85, 0.3}, {100, 80, 280, 10, 0.6}};
  const bool focal = shape.kind == DataKind::focal;
  const auto faults = synth::synthesize(focal ? shape.n_data / 2 : shape.n_data, states, {0.5, 0.5}, shape.noise,
                                        shape.seed);
  std::string text;
  for (const auto& f : faults) text += focal ? synth::fmd_line(f) : synth::fdt_line(f);
  job.data = focal ? read_fmd_lines(lines_of(text)) : read_fdt_lines(lines_of(text));
  for (int a = 0; a <= 180; ++a)
    job.weights[static_cast<std::size_t>(a)] =
        static_cast<std::int16_t>(std::lround(200.0 * std::exp(-(a / 30.0) * (a / 30.0))));
  job.tables = allocate_tables(job.grid.size(), job.data.size());
  fill_tables(job.tables, job.grid, job.data, job.weights, job.misfit_threshold, threads);
  return job;
}

}  // namespace zak
