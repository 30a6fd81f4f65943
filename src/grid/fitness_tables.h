#pragma once
#include <cstdint>

#include "app/job.h"

namespace zak {

// The table index of a misfit angle: nearest whole degree, halves away from zero.
int round_half_away(float theta);

void allocate_fitness_and_match_tables(Job& job);
void fill_fitness_and_match_tables(Job& job);

}  // namespace zak
