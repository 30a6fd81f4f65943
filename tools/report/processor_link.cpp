#include "processor_link.h"

#include <cstring>
#include <sstream>

#include "core/error.h"
#include "grid/fitness_tables.h"
#include "grid/weight_function.h"
#include "search/search.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak::report {

Weights read_weights(const std::string& path) {
  std::string why;
  auto lines = read_text_lines(path, &why);
  if (!lines) throw Error::diagnostic(path + ": cannot read the weights file: " + why);
  try {
    const WeightFunction f = read_weight_lines(std::move(*lines), path);
    return {f.weights, std::string(trim_right(f.label))};
  } catch (const Error& e) {
    if (!e.is_report()) throw Error::diagnostic(e.message);
    throw Error::diagnostic(path + ": " + e.message + " (a weight out of range)");
  }
}

Tables fill_tables(const std::vector<GridPoint>& grid, const std::vector<FaultDatum>& data, const WeightTable& w,
                   std::int32_t threshold, int threads) {
  Tables t;
  try {
    t = allocate_tables(grid.size(), data.size());
  } catch (const Error&) {
    throw Error::diagnostic("not enough memory for the fitness tables of " + std::to_string(data.size()) + " data on " +
                      std::to_string(grid.size()) + " grid points");
  }
  zak::fill_tables(t, grid, data, w, threshold, threads);
  return t;
}

Tables gather_rows(const Tables& all, const std::vector<std::uint32_t>& entries) {
  Tables t;
  t.n_grid = all.n_grid;
  t.n_data = entries.size();
  const std::size_t bytes = t.n_grid * t.n_data;
  t.fitness.reset(new std::int8_t[bytes ? bytes : 1]);
  t.match.reset(new std::uint8_t[bytes ? bytes : 1]);
  for (std::size_t j = 0; j < entries.size(); ++j) {
    std::memcpy(t.fitness.get() + j * t.n_grid, all.fitness_row(entries[j]), t.n_grid);
    std::memcpy(t.match.get() + j * t.n_grid, all.match_row(entries[j]), t.n_grid);
  }
  return t;
}

std::vector<std::uint32_t> random_search_hits(Tables&& tables, int k, bool focal, std::int32_t subsets,
                                              RandomGenerator& rng) {
  SearchPlan plan;
  plan.k = k;
  plan.kind = focal ? DataKind::focal : DataKind::geological;
  plan.enumeration = SearchPlan::Enumeration::random;
  plan.random_subsets = subsets;
  const SearchTables work(tables);
  tables = Tables{};  // the byte tables are not needed once the working copy is built
  std::ostringstream quiet;  // the report's own output is the tables
  Console console(quiet);
  return search(plan, work, rng, {console, 1});
}

}  // namespace zak::report
