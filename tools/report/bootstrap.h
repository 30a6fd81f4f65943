#pragma once
// How certain the states are: bootstrap replicates of the data, each scored
// by the processor's own search on the job's grid, weights, threshold and k,
// each replicate's states matched to the states of the job.
#include <cstdint>
#include <optional>
#include <vector>

#include "hit_analysis.h"
#include "states.h"

namespace zak::report {

struct BootstrapSettings {
  int replicates = 0;
  std::uint64_t seed = 1;
  std::int64_t subsets = 100000;  // random subsets scored per replicate
  int threads = 1;
};

struct Bootstrap {
  BootstrapSettings settings;
  // matched[r][s]: the axes of replicate r's state matched to state s + 1,
  // if it had one (kept for the figure).
  std::vector<std::vector<std::optional<AxesView>>> matched;
  std::vector<int> states_found;  // number of states of each replicate
};

}  // namespace zak::report
