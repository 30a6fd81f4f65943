#include "app/driver.h"

#include "app/pref_file.h"
#include "core/error.h"
#include "core/paths.h"
#include "core/stamp.h"
#include "data/fdt_file.h"
#include "data/fmd_file.h"
#include "grid/fitness_tables.h"
#include "grid/grid_points_file.h"
#include "grid/weight_function.h"
#include "results/results_file.h"
#include "search/combinations.h"
#include "search/random.h"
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

// Jobs the searches cannot serve are refused before any work is done.
void check_plan(const SearchPlan& plan, std::size_t n_data, const Preferences& prefs) {
  if (plan.k != 4 && plan.k != 5) throw Error::in(routine, "Subset size k must be 4 or 5");
  if (plan.enumeration == SearchPlan::Enumeration::random) {
    const std::size_t units = plan.kind == DataKind::focal ? n_data / 2 : n_data;
    if (static_cast<std::size_t>(plan.k) > units) throw Error::in(routine, "Too few data for subset size k");
  }
  if (plan.random_subsets <= 0) {
    const std::int64_t c = count_combinations(static_cast<std::int16_t>(n_data), static_cast<std::int8_t>(plan.k));
    if (c < 0 || c > prefs.iteration_limit) throw Error::in(routine, "Too large number of iteration");
  }
}
}  // namespace

void run_job(const Project& project, std::string_view home, int threads, Console& console,
             const SearchProgress* progress) {
  JobResults results;
  results.start = stamp_now();
  const SearchPlan plan = plan_of(project);
  const std::vector<FaultDatum> data = plan.kind == DataKind::focal ? read_fmd_file(project.data_file)
                                                                    : read_fdt_file(project.data_file);
  const Preferences prefs = read_pref_file(home);
  check_plan(plan, data.size(), prefs);

  const Grid grid = read_grid_points_file(prefs.grid_file);
  const WeightFunction weights = read_weight_function(home_file(home, "zak_array.txt"));
  HitCounts hits;
  {
    Tables tables = allocate_tables(grid.points.size(), data.size());
    fill_tables(tables, grid.points, data, weights.weights, prefs.misfit_threshold, threads);
    RandomGenerator rng;
    if (project.clock_seed) {
      rng.seed_random();
    } else {
      rng.seed_random(1u, 1u);
    }
    // Once the search has its working copy, nothing reads the byte tables:
    // releasing them keeps the job's peak at the tables plus the copy.
    const SearchTables work(tables);
    tables = Tables{};
    hits = search(plan, work, rng, {console, threads, nullptr, progress});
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
