#pragma once
// The report's tables as text: aligned columns for people, tab-separated
// values for scripts.
#include <string>
#include <vector>

#include "hit_analysis.h"
#include "results_reader.h"

namespace zak::report {

struct TableInput {
  const Results* results = nullptr;
  std::string results_name, grid_name;  // as shown in the title
  const std::vector<RankedState>* states = nullptr;
  const std::vector<Group>* groups = nullptr;
  std::size_t top = 10;                 // rows of each table; 0 for all
  double group_angle = 20;
  Linkage linkage = Linkage::greedy;
};

std::string text_tables(const TableInput& in);
// The top table (header line, then rows), a blank line, then the group table.
std::string tsv_tables(const TableInput& in);

}  // namespace zak::report
