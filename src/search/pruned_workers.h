#pragma once
// One thread's scoring of subsets in the pruned form: the same hits as the
// full scan, found by scoring the matching points first and proving with
// block bounds that no other point beats the best of them, so that most of
// the grid is never summed.
#include <memory>

#include "search/kernels.h"
#include "search/pruned_tables.h"
#include "search/search.h"
#include "search/subset_workers.h"

namespace zak {

std::unique_ptr<SubsetWorker> make_pruned_worker(const SearchPlan& plan, const PrunedTables& tables,
                                                 const KernelSet& ks);

}  // namespace zak
