/*
 * Turns a synthetic case into a search plan, runs it through the reference or the kernel-based
 * search, and returns hit counts and console text for comparison. The public functions settle only
 * the tables, form and progress hook, then share one runner.
 */
#include "search_cases.h"

#include "search/random.h"
#include "search/search.h"
#include "test_support.h"

namespace zak::test {

namespace {
SearchOutcome run(const Tables& tables, const SearchCase& c, int threads, const KernelSet* ks,
                  const SearchProgress* progress, SearchForm form, const PrunedLayout& layout) {
  ConsoleCapture fx;
  SearchPlan plan;
  plan.k = c.k;
  plan.kind = c.focal ? DataKind::focal : DataKind::geological;
  // A count of 2500 draws that many random subsets; 0 enumerates them exhaustively.
  plan.enumeration = c.nrandom != 0 ? SearchPlan::Enumeration::random : SearchPlan::Enumeration::exhaustive;
  plan.random_subsets = c.nrandom;
  RandomGenerator rng;
  // Reseeding identically on every run lets outcomes of separate runs be compared.
  rng.seed_random(1, 1);
  // With null `ks`, threads, form, layout and progress are ignored.
  const HitCounts hits = ks ? search(plan, SearchTables(tables, form, threads, layout), rng,
                                     {fx.console, threads, ks, progress})
                            : search_reference(plan, tables, rng, fx.console);
  SearchOutcome o;
  for (std::uint32_t h : hits) o.hits.push_back(static_cast<std::int32_t>(h));
  o.console = fx.out.str();
  return o;
}
}  // namespace

SearchOutcome run_search_case(const SearchCase& c, int threads, const KernelSet* ks, SearchForm form,
                              const PrunedLayout& layout) {
  // The temporary tables live until run returns, so passing them by reference is sound.
  return run(random_tables(c.tables), c, threads, ks, nullptr, form, layout);
}

SearchOutcome run_search_on(const Tables& tables, const SearchCase& c, int threads, const KernelSet* ks,
                            SearchForm form, const PrunedLayout& layout) {
  // c.tables is not read here; only k, focal and nrandom shape the job.
  return run(tables, c, threads, ks, nullptr, form, layout);
}

SearchOutcome run_search_case_followed(const SearchCase& c, int threads, const KernelSet& ks,
                                       const SearchProgress& progress) {
  return run(random_tables(c.tables), c, threads, &ks, &progress, SearchForm::full, {});
}

}  // namespace zak::test
