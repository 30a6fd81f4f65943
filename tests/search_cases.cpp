#include "search_cases.h"

#include "search/random.h"
#include "search/searches.h"
#include "test_support.h"

namespace zak::test {

SearchOutcome run_search_case(const SearchCase& c, int threads, const KernelSet* ks) {
  JobFixture fx;
  make_random_tables(fx.job, c.tables);
  fx.job.settings.k = static_cast<std::int8_t>(c.k);
  fx.job.settings.Nrandom = c.nrandom;
  fx.job.threads = threads;
  for (GridPoint& g : fx.job.grid_points) g.hit_count = -5;  // must be reset
  RandomGenerator rng;
  rng.seed_random(1, 1);
  if (c.nrandom != 0) {
    ks ? search_random_fast(fx.job, rng, c.focal, *ks) : search_random_reference(fx.job, rng, c.focal);
  } else {
    ks ? search_all_fast(fx.job, c.k, c.focal, *ks) : search_all_reference(fx.job, c.k, c.focal);
  }
  SearchOutcome o;
  for (const GridPoint& g : fx.job.grid_points) o.hits.push_back(g.hit_count);
  o.console = fx.out.str();
  return o;
}

}  // namespace zak::test
