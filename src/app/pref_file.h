#pragma once
#include "app/job.h"

namespace zak {

// Reads pref.txt from the home directory into the job's settings.
void read_pref_file(Job& job);

}  // namespace zak
