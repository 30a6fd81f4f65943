// The grid points reader, from fuzzed lines.
#include "fuzz_support.h"
#include "grid/grid_file.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzJob fj;
  Job& job = fj.job;
  bool failed = false;
  GP_read_CGP_lines(job, fuzz::lines_of(data, size), failed);
  const std::string out = fj.out.str();
  if (!failed) {
    fuzz::check(out.empty(), "silent on success", out);
    fuzz::check(job.grid_points.size() == static_cast<std::size_t>(job.n_grid > 0 ? job.n_grid : 0),
                "one record per grid point");
  } else {
    const bool line1 = out == " Error---GP_read_CGP_file [2] Line #1\n";
    const bool memory = out == " Error---GP_read_CGP_file [3]  Memory allocation error\n";
    const bool record = out.rfind(" Error---GP_read_CGP_file [3] Line #", 0) == 0 && out.size() == 42;
    fuzz::check(line1 || memory || record, "one of the reader's messages", out);
    fuzz::check(job.grid_points.size() <= static_cast<std::size_t>(job.n_grid > 0 ? job.n_grid : 0),
                "never more records than declared");
  }
  return 0;
}
