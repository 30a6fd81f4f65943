#include "app/driver.h"

#include "app/pref_file.h"
#include "core/error.h"
#include "core/paths.h"
#include "core/stamp.h"
#include "core/warnings.h"
#include "data/fdt_file.h"
#include "data/fmd_file.h"
#include "grid/fitness_tables.h"
#include "grid/grid_points_file.h"
#include "grid/weight_function.h"
#include "results/results_file.h"
#include "search/combinations.h"
#include "search/search.h"

namespace zak {

namespace {
constexpr const char* routine = "ZAK_main";

SearchPlan plan_of(const Project& p) {
  SearchPlan plan;
  plan.k = p.k;
  plan.kind = p.data_kind();
  plan.enumeration = p.random_count != 0 ? SearchPlan::Enumeration::random : SearchPlan::Enumeration::exhaustive;
  plan.random_subsets = p.random_count;
  return plan;
}

std::string project_line(const Project& p, int line) {
  return (p.file.empty() ? std::string("the project file") : shown_name(p.file)) + ":" + std::to_string(line);
}

// Jobs the searches cannot serve are refused before any work is done.
void check_plan(const SearchPlan& plan, const Project& project, std::size_t n_data, const Preferences& prefs,
                const std::filesystem::path& pref_file, Warnings& warnings) {
  const bool focal = plan.kind == DataKind::focal;
  const std::size_t units = focal ? n_data / 2 : n_data;
  const std::string counted = std::to_string(units) + (focal ? " mechanisms" : " data");
  if (n_data == 0) warnings.add(project.data_file.native(), 0, "the file holds no data");
  if (plan.k != 4 && plan.k != 5)
    throw Error::in(routine, "Subset size k must be 4 or 5")
        .with_note(project_line(project, 3) + ": k is " + std::to_string(plan.k) + "; the searches take 4 or 5");
  if (n_data > 0 && units < static_cast<std::size_t>(plan.k))
    warnings.add(project.data_file.native(), 0,
                 counted + ", fewer than k = " + std::to_string(plan.k) + ": there is no subset to examine");
  if (plan.enumeration == SearchPlan::Enumeration::random && static_cast<std::size_t>(plan.k) > units)
    throw Error::in(routine, "Too few data for subset size k")
        .with_note("a random subset of k = " + std::to_string(plan.k) + " needs as many " +
                   (focal ? "mechanisms" : "data") + "; " + shown_name(project.data_file) + " holds " + counted);
  if (plan.random_subsets <= 0) {
    const std::int64_t c = count_combinations(static_cast<std::int16_t>(n_data), static_cast<std::int8_t>(plan.k));
    const std::string limit = std::to_string(prefs.iteration_limit) + " (" + shown_name(pref_file) + ":3)";
    if (c < 0 && n_data < static_cast<std::size_t>(plan.k))
      throw Error::in(routine, "Too large number of iteration")
          .with_note("the combinations of k = " + std::to_string(plan.k) + " among " + std::to_string(n_data) +
                     " data cannot be counted: there are fewer data than k");
    if (c < 0)
      throw Error::in(routine, "Too large number of iteration")
          .with_note("the combinations of k = " + std::to_string(plan.k) + " among " + std::to_string(n_data) +
                     " data are too many to count; the limit is " + limit);
    if (c > prefs.iteration_limit)
      throw Error::in(routine, "Too large number of iteration")
          .with_note(std::to_string(c) + " combinations of k = " + std::to_string(plan.k) + " among " +
                     std::to_string(n_data) + " data, more than the limit " + limit);
  }
}

// Nothing the job names may be its results file: SaveFile is checked
// against every file of the job once pref.txt has named the last of them,
// before the tables and the search.
void refuse_results_over_inputs(const Project& project, const std::filesystem::path& pref_file,
                                const Preferences& prefs, const std::filesystem::path& weights_file) {
  refuse_output_over_inputs({"the results file (SaveFile, " + project_line(project, 2) + ")", project.save_file},
                            {{"the project file", project.file},
                             {"the data file", project.data_file},
                             {"the preferences file", pref_file},
                             {"the grid points file", prefs.grid_file},
                             {"the weight function file", weights_file},
                             {"the neighbour file", prefs.neighbour_file}});
}

RandomGenerator seeded(const Project& project, const JobOptions& options, Warnings& warnings) {
  RandomGenerator rng;
  auto notice = [&](const std::string& text) {
    if (options.notices) *options.notices << "zakaran: " << text << "\n" << std::flush;
  };
  if (!project.clock_seed) {
    if (options.seed)
      warnings.add(project_line(project, project.random_count == 0 ? 5 : 6), 0,
                   std::string("--seed is not used: ") +
                       (project.random_count == 0 ? "a job of every combination draws no random numbers"
                                                  : "the project file asks for the fixed seed"));
    rng.seed_random(1u, 1u);
    return rng;
  }
  if (options.seed) {
    rng.seed_random(options.seed->u, options.seed->v);
    notice("random seed " + std::to_string(options.seed->u) + "," + std::to_string(options.seed->v) +
           " (--seed, in place of the clock)");
    return rng;
  }
  const SeedWords w = rng.seed_random();
  const std::string words = std::to_string(w.u) + "," + std::to_string(w.v);
  notice("random seed from the clock: " + words + " (zakaran --seed " + words + " repeats this job)");
  return rng;
}
}  // namespace

void run_job(const Project& project, std::string_view home, const JobOptions& options, Console& console) {
  Warnings unseen;
  Warnings& warnings = options.warnings ? *options.warnings : unseen;
  JobResults results;
  results.start = stamp_now();
  const SearchPlan plan = plan_of(project);
  const std::vector<FaultDatum> data = plan.kind == DataKind::focal ? read_fmd_file(project.data_file, &warnings)
                                                                    : read_fdt_file(project.data_file, &warnings);
  const std::filesystem::path pref_file = home_file(home, "pref.txt");
  const std::filesystem::path weights_file = home_file(home, "zak_array.txt");
  const Preferences prefs = read_pref_file(home, &warnings);
  refuse_results_over_inputs(project, pref_file, prefs, weights_file);
  check_plan(plan, project, data.size(), prefs, pref_file, warnings);

  const Grid grid = read_grid_points_file(prefs.grid_file, &warnings);
  const WeightFunction weights = read_weight_function(weights_file);
  HitCounts hits;
  {
    Tables tables = allocate_tables(grid.points.size(), data.size());
    fill_tables(tables, grid.points, data, weights.weights, prefs.misfit_threshold, options.threads);
    RandomGenerator rng = seeded(project, options, warnings);
    // Once the search has its working copy, nothing reads the byte tables:
    // releasing them keeps the job's peak at the tables plus the copy.
    const SearchTables work(tables);
    tables = Tables{};
    hits = search(plan, work, rng, {console, options.threads, nullptr, options.progress});
  }
  results.end = stamp_now();

  results.data = data;
  results.grid_count = grid.count;
  results.hits = hits;
  results.grid_file = prefs.grid_file;
  results.data_file = project.data_file;
  results.k = project.k;
  results.random_subsets = project.random_count;
  results.clock_seed = project.clock_seed;
  results.weight_label = weights.label;
  results.misfit_threshold = prefs.misfit_threshold;
  save_results(project.save_file, results);
}

}  // namespace zak
