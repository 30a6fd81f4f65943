// The neighbour file reader, from fuzzed lines.
#include "app/error_report.h"
#include "fuzz_support.h"
#include "grid/neighbour_file.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzJob fj;
  Job& job = fj.job;
  NeighbourLists nbs;
  bool failed = false;
  try {
    GP_read_NBS_lines(job, nbs, fuzz::lines_of(data, size), "nbs.txt", failed);
    if (!failed) {
      fuzz::check(nbs.lists.size() == static_cast<std::size_t>(job.n_grid > 0 ? job.n_grid : 0), "one list per point");
      for (const auto& l : nbs.lists) fuzz::check(!l.empty(), "the first neighbour is always read");
    }
  } catch (const InputError& e) {
    fuzz::check(e.message.rfind("nbs.txt: ", 0) == 0, "input layer names the file", e.message);
  }
  return 0;
}
