#pragma once
#include <string>

namespace zak {

// Local date "YYYYMMDD" and time "HHMMSS.mmm".
struct Stamp {
  std::string date = "00000000";
  std::string time = "000000.000";
};

Stamp stamp_now();

}  // namespace zak
