#pragma once
// Command line of zakaran-report.
#include <optional>
#include <string>
#include <vector>

#include "hit_analysis.h"

namespace zak::report {

struct Options {
  std::string results;
  std::optional<std::string> grid, figure;
  bool tsv = false;
  std::size_t top = 10;        // 0: all
  double group_angle = 20;     // degrees of angular stress distance
  Linkage linkage = Linkage::greedy;
  double png_scale = 1.6;      // pixels per point of a PNG figure
  bool help = false;
};

// Throws ReportError on an unknown option or a bad value.
Options parse_options(const std::vector<std::string>& args);

extern const char* const usage;

}  // namespace zak::report
