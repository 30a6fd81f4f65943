#pragma once
// A stress state as the tools' options write it: "T1 P1 T3 P3 PHI".
#include <string>

#include "stress_space.h"

namespace zak::stress {

// Reads sigma1 trend and plunge, sigma3 trend and plunge (degrees; plunges
// within -90..90, the axes at right angles to within half a degree) and the
// stress ratio (0..1), separated by blanks, tabs or commas. What is wrong with
// the text is a diagnostic (zak::Error) naming `option`.
Axes parse_axes(const std::string& text, const std::string& option);

}  // namespace zak::stress
