#pragma once
// The subset searches. Each scores subsets of k data against every grid
// point: the grid point with the highest summed fitness (the lowest number
// among equals) gets a hit when every datum of the subset matches there.
#include <cstdint>
#include <vector>

#include "app/job.h"
#include "search/kernels.h"
#include "search/random.h"

namespace zak {

// C(n, k) through logarithms in double precision; -1 when not representable.
std::int64_t count_combinations(std::int16_t n, std::int8_t k);

void reset_hit_counts(Job& job);

// The 1-based number of the first grid point with the highest sum.
std::int32_t best_grid_point(const std::int16_t* sums, std::int32_t n_grid);

// The six entries the driver calls. Once a search has built its own working
// copy of the tables, the job's byte tables are released: nothing reads them
// afterwards, and the job's peak memory stays at the tables plus the copy.
void search_all_4_FDT(Job& job);
void search_all_4_FMD(Job& job);
void search_all_5_FDT(Job& job);
void search_all_5_FMD(Job& job);
void search_random_FDT(Job& job, RandomGenerator& rng);
void search_random_FMD(Job& job, RandomGenerator& rng);

// The plain scalar forms, kept as the reference the fast forms are tested
// and measured against.
void search_all_reference(Job& job, int k, bool focal);
void search_random_reference(Job& job, RandomGenerator& rng, bool focal);

// The fast forms (all threads of job.threads), with the kernels chosen for
// this processor or with a given set.
void search_all_fast(Job& job, int k, bool focal);
void search_random_fast(Job& job, RandomGenerator& rng, bool focal);
void search_all_fast(Job& job, int k, bool focal, const KernelSet& ks, bool release_tables = false);
void search_random_fast(Job& job, RandomGenerator& rng, bool focal, const KernelSet& ks,
                        bool release_tables = false);

// Draws one subset (1-based entry numbers, increasing) in the generator's
// exact order. `flags` is scratch of at least n_data bytes.
void draw_subset(RandomGenerator& rng, int n_data, int k, bool focal, std::vector<std::uint8_t>& flags,
                 std::int16_t* subset);

}  // namespace zak
