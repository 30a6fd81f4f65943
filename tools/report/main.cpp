// zakaran-report: the stress states a job's hit counts point to, as tables
// and as stereonet figures.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "figure.h"
#include "grid_locator.h"
#include "grid_reader.h"
#include "options.h"
#include "report_error.h"
#include "results_reader.h"
#include "tables.h"
#include "textio/text_file.h"

namespace fs = std::filesystem;
using namespace zak::report;

namespace {

std::vector<std::string> read_lines(const std::string& path, const char* what) {
  std::string why;
  auto lines = zak::read_text_lines(path, &why);
  if (!lines) throw ReportError(path + ": cannot read the " + std::string(what) + ": " + why);
  return *lines;
}

std::string grid_path(const Options& o, const Results& r) {
  if (o.grid) return *o.grid;
  if (r.grid_name.empty())
    throw ReportError(o.results + ": names no grid points file; give one with --grid");
  if (auto p = locate_grid(o.results, r.grid_name)) return *p;
  throw ReportError(o.results + ": its grid points file " + r.grid_name +
                    " is neither beside it, nor in the current directory, nor named by a pref.txt; give it with --grid");
}

int run(const std::vector<std::string>& args) {
  const Options o = parse_options(args);
  if (o.help) {
    std::cout << usage;
    return 0;
  }
  const Results res = parse_results(read_lines(o.results, "results file"), o.results);
  const std::string grid_file = grid_path(o, res);
  const Grid grid = parse_grid(read_lines(grid_file, "grid points file"), grid_file);
  if (grid.count != res.n_grid)
    throw ReportError(grid_file + ": holds " + std::to_string(grid.count) + " grid points, but " + o.results +
                      " was made on a grid of " + std::to_string(res.n_grid));
  const auto states = rank_states(res.hits, grid.points);
  const auto groups = group_states(states, grid.points, o.group_angle, o.linkage);

  // The figure first: a failure there leaves no tables half-used by a script.
  if (o.figure) {
    FigureInput fig{&res, &states, &groups, "Hit counts of " + fs::path(o.results).filename().string(), o.png_scale};
    try {
      write_figure(*o.figure, fig);
    } catch (...) {
      release_drawing_caches();
      throw;
    }
    release_drawing_caches();
  }
  TableInput t{&res, o.results, grid_file, &states, &groups, o.top, o.group_angle, o.linkage};
  std::cout << (o.tsv ? tsv_tables(t) : text_tables(t));
  std::cout.flush();
  if (!std::cout) throw ReportError("standard output: write failed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ReportError& e) {
    std::cerr << "zakaran-report: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "zakaran-report: " << e.what() << "\n";
  }
  return 1;
}
