#pragma once
// Synthetic search jobs run by the fast and the reference forms alike.
#include <cstdint>
#include <string>
#include <vector>

#include "search/kernels.h"
#include "search/progress.h"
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

// Runs the case with the fixed seed; `ks` null runs the reference form.
SearchOutcome run_search_case(const SearchCase& c, int threads, const KernelSet* ks);
// The fast form, followed by `progress`.
SearchOutcome run_search_case_followed(const SearchCase& c, int threads, const KernelSet& ks,
                                       const SearchProgress& progress);

}  // namespace zak::test
