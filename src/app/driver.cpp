#include "app/driver.h"

#include "core/error.h"
#include "app/pref_file.h"
#include "data/data_readers.h"
#include "grid/fitness_tables.h"
#include "grid/grid_file.h"
#include "grid/weight_function.h"
#include "results/results_file.h"
#include "search/random.h"
#include "search/searches.h"
#include "textio/text_out.h"

namespace zak {

namespace {
void release_arrays(Job& job) {
  job.fault_data.clear();
  job.fault_data.shrink_to_fit();
  job.has_fault_data = false;
  job.tables.release();
  job.grid_points.clear();
  job.grid_points.shrink_to_fit();
}
}  // namespace

void ZAK_main(Job& job) {
  job.job_start = stamp_now();
  JobSettings& s = job.settings;
  const std::string_view word = trim_right(s.data_type_word);
  if (word == "S" || word == "s") {
    s.data_type = 's';
    read_FMD(job);
  } else {
    s.data_type = 'g';
    read_FDT(job);
  }
  read_pref_file(job);

  // Jobs the searches cannot serve are refused before any work is done.
  if (s.k != 4 && s.k != 5) throw Error::in("ZAK_main", "Subset size k must be 4 or 5");
  if (s.Nrandom != 0) {
    const int units = s.data_type == 's' ? job.n_data / 2 : job.n_data;
    if (s.k > units) throw Error::in("ZAK_main", "Too few data for subset size k");
  }

  if (s.Nrandom <= 0) {
    const std::int64_t c = count_combinations(job.n_data, s.k);
    if (c < 0 || c > s.iteration_limit) throw Error::in("ZAK_main", "Too large number of iteration");
  }
  GP_read_CGP_file(job);
  determine_weightfunc(job);
  allocate_fitness_and_match_tables(job);
  fill_fitness_and_match_tables(job);

  RandomGenerator rng;
  if (s.clock_seed) {
    rng.seed_random();
  } else {
    rng.seed_random(1u, 1u);
  }

  const bool focal = s.data_type == 's';
  if (s.Nrandom != 0) {
    focal ? search_random_FMD(job, rng) : search_random_FDT(job, rng);
  } else if (s.k == 4) {
    focal ? search_all_4_FMD(job) : search_all_4_FDT(job);
  } else if (s.k == 5) {
    focal ? search_all_5_FMD(job) : search_all_5_FDT(job);
  }
  job.job_end = stamp_now();
  ZAK_save_results(job, job.job_start, job.job_end);
  release_arrays(job);
}

}  // namespace zak
