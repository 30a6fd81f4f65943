// zakaran-report: the stress states a job's hit counts point to, the data
// each explains and how certain they are, as tables, JSON and stereonet
// figures.
#include <omp.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "bootstrap.h"
#include "core/error.h"
#include "core/fp_mode.h"
#include "figure.h"
#include "grid_reader.h"
#include "job_data.h"
#include "job_files.h"
#include "json_report.h"
#include "options.h"
#include "results/results_reader.h"
#include "split_files.h"
#include "states.h"
#include "tables.h"
#include "textio/text_file.h"

namespace fs = std::filesystem;
using namespace zak::report;
using zak::Error;
using zak::parse_results;
using zak::Results;

namespace {

std::vector<std::string> read_lines(const std::string& path, const char* what) {
  std::string why;
  auto lines = zak::read_text_lines(path, &why);
  if (!lines) throw Error::diagnostic(path + ": cannot read the " + std::string(what) + ": " + why);
  return *lines;
}

std::string grid_path(const Options& o, const Results& r) {
  if (o.grid) return *o.grid;
  if (r.grid_name.empty())
    throw Error::diagnostic(o.results + ": names no grid points file; give one with --grid");
  if (auto p = locate_grid(o.results, r.grid_name)) return *p;
  throw Error::diagnostic(o.results + ": its grid points file " + r.grid_name +
                    " is neither beside it, nor in the current directory, nor named by a pref.txt; give it with --grid");
}

int header_int(const std::string& value, const std::string& results, const char* what) {
  int v = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (value.empty() || ec != std::errc() || p != value.data() + value.size())
    throw Error::diagnostic(results + ": the " + std::string(what) + " record holds \"" + value + "\", not a whole number");
  return v;
}

int thread_count(const Options& o) {
  if (o.threads > 0) return o.threads;
  return std::clamp(omp_get_max_threads(), 1, 1024);
}

int run(const std::vector<std::string>& args) {
  const Options o = parse_options(args);
  if (o.help) {
    std::cout << usage;
    return 0;
  }
  zak::set_flush_to_zero();  // the processor's floating-point mode, for its misfits
  const int threads = thread_count(o);
  const Results res = parse_results(read_lines(o.results, "results file"), o.results);
  const std::string grid_file = grid_path(o, res);
  const Grid grid = parse_grid(read_lines(grid_file, "grid points file"), grid_file);
  if (grid.count != res.n_grid)
    throw Error::diagnostic(grid_file + ": holds " + std::to_string(grid.count) + " grid points, but " + o.results +
                      " was made on a grid of " + std::to_string(res.n_grid));
  const auto ranked = rank_states(res.hits, grid.points);
  const auto groups = group_states(ranked, grid.points, o.group_angle, o.linkage);

  std::string note;
  const JobData data = load_job_data(res, o.results, o.data, note);
  std::vector<std::string> notes = {note};  // on standard error once everything is written
  StateRule rule;
  rule.threshold = header_int(res.threshold, o.results, "misft_threshold");
  rule.k = header_int(res.k, o.results, "k");
  rule.min_share = o.min_share;
  StatesAnalysis analysis = find_states(groups, data, rule, threads);

  std::optional<Bootstrap> boot;
  if (o.bootstrap > 0 && !analysis.states.empty()) {
    const Weights weights = locate_weights(o.results, res.function, o.weights, notes);
    BootstrapSettings bs{o.bootstrap, o.seed, static_cast<std::int32_t>(o.subsets), threads};
    BootstrapJob bj{&data, &grid.points, &weights.table, rule, o.group_angle, o.linkage};
    boot = run_bootstrap(bs, bj, analysis);
    char line[200];
    std::snprintf(line, sizeof line, "bootstrap: %d replicates of %zu %s, %lld subsets each, seed %llu: %.1f s",
                  o.bootstrap, data.units(), data.focal() ? "mechanisms" : "data",
                  static_cast<long long>(o.subsets), static_cast<unsigned long long>(o.seed), boot->seconds);
    notes.push_back(line);
  } else if (o.bootstrap > 0) {
    notes.push_back("bootstrap: no stress state to measure");
  }

  if (o.split) {
    std::vector<std::string> inputs = {o.results, grid_file};
    if (data.from_file) inputs.push_back(data.path);
    const auto written = write_split(*o.split, analysis, data, inputs);
    notes.push_back("the data of " + std::to_string(analysis.states.size()) +
                    (analysis.states.size() == 1 ? " state" : " states") + " and the unexplained data written to " +
                    *o.split + " (" + std::to_string(written.size()) + " files)");
  }

  // The figure first: a failure there leaves no tables half-used by a script.
  if (o.figure) {
    FigureInput fig{&res, &ranked, &groups, "Hit counts of " + fs::path(o.results).filename().string(), o.png_scale};
    fig.analysis = &analysis;
    fig.data = &data;
    fig.bootstrap = boot ? &*boot : nullptr;
    try {
      write_figure(*o.figure, fig);
    } catch (...) {
      release_drawing_caches();
      throw;
    }
    release_drawing_caches();
  }
  if (o.format == OutputFormat::json) {
    JsonInput j{&res,    o.results, grid_file, &data, &ranked, &groups, &analysis, boot ? &*boot : nullptr,
                o.top,   o.group_angle};
    std::cout << json_report(j);
  } else {
    TableInput t{&res,  o.results,     grid_file, &ranked,  &groups, &analysis, boot ? o.bootstrap : 0,
                 o.top, o.group_angle, o.linkage, o.tables};
    std::cout << (o.format == OutputFormat::tsv ? tsv_tables(t) : text_tables(t));
  }
  std::cout.flush();
  if (!std::cout) throw Error::diagnostic("standard output: write failed");
  for (const std::string& n : notes) std::cerr << "zakaran-report: " << n << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const Error& e) {
    std::cerr << "zakaran-report: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "zakaran-report: " << e.what() << "\n";
  }
  return 1;
}
