// The neighbour file reader, from fuzzed lines.
#include "core/error.h"
#include "fuzz_support.h"
#include "grid/neighbour_file.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzJob fj;
  Job& job = fj.job;
  NeighbourLists nbs;
  try {
    GP_read_NBS_lines(job, nbs, fuzz::lines_of(data, size), "nbs.txt");
    fuzz::check(nbs.lists.size() == static_cast<std::size_t>(job.n_grid > 0 ? job.n_grid : 0), "one list per point");
    for (const auto& l : nbs.lists) fuzz::check(!l.empty(), "the first neighbour is always read");
  } catch (const Error& e) {
    fuzz::check(!e.is_report(), "no report of its own");
    if (!e.message.empty()) fuzz::check(e.message.rfind("nbs.txt: ", 0) == 0, "input layer names the file", e.message);
    else fuzz::check(e.console_lines.size() == 2, "a memory refusal shows its two lines", e.message);
  }
  return 0;
}
