#pragma once
// Synthetic search jobs run by the fast and the reference forms alike.
#include <cstdint>
#include <string>
#include <vector>

#include "grid/tables.h"
#include "search/kernels.h"
#include "search/progress.h"
#include "search/search_tables.h"
#include "synthetic.h"

namespace zak::test {

struct SearchCase {
  const char* name;
  RandomTablesShape tables;
  int k;
  bool focal;
  std::int32_t nrandom;  // 0: all combinations
};

struct SearchOutcome {
  std::vector<std::int32_t> hits;
  std::string console;
};

// Runs the case with the fixed seed; `ks` null runs the reference form,
// otherwise the full scan or the pruned form with the given layout.
SearchOutcome run_search_case(const SearchCase& c, int threads, const KernelSet* ks,
                              SearchForm form = SearchForm::full, const PrunedLayout& layout = {});
// The same on given tables.
SearchOutcome run_search_on(const Tables& tables, const SearchCase& c, int threads, const KernelSet* ks,
                            SearchForm form = SearchForm::full, const PrunedLayout& layout = {});
// The fast form, followed by `progress`.
SearchOutcome run_search_case_followed(const SearchCase& c, int threads, const KernelSet& ks,
                                       const SearchProgress& progress);

}  // namespace zak::test
