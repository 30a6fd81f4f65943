// The grid points reader, from fuzzed lines.
#include "core/error.h"
#include "fuzz_support.h"
#include "grid/grid_file.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzJob fj;
  Job& job = fj.job;
  try {
    GP_read_CGP_lines(job, fuzz::lines_of(data, size));
    fuzz::check(fj.out.str().empty(), "silent on success", fj.out.str());
    fuzz::check(job.grid_points.size() == static_cast<std::size_t>(job.n_grid > 0 ? job.n_grid : 0),
                "one record per grid point");
  } catch (const Error& e) {
    fuzz::check(e.routine == "ZAK_main" && e.message.empty() && e.console_lines.size() == 1, "the job's report");
    const std::string& out = e.console_lines[0];
    const bool line1 = out == "Error---GP_read_CGP_file [2] Line #1";
    const bool memory = out == "Error---GP_read_CGP_file [3]  Memory allocation error";
    const bool record = out.rfind("Error---GP_read_CGP_file [3] Line #", 0) == 0 && out.size() == 40;
    fuzz::check(line1 || memory || record, "one of the reader's messages", out);
    fuzz::check(job.grid_points.size() <= static_cast<std::size_t>(job.n_grid > 0 ? job.n_grid : 0),
                "never more records than declared");
  }
  return 0;
}
