#pragma once
#include "app/job.h"

namespace zak {

// Runs one job from its settings to the results file.
void ZAK_main(Job& job);

}  // namespace zak
