// The grid points reader, from fuzzed lines.
#include "core/error.h"
#include "fuzz_support.h"
#include "grid/grid_points_file.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const Grid grid = read_grid_points_lines(fuzz::lines_of(data, size));
    fuzz::check(grid.points.size() == static_cast<std::size_t>(grid.count > 0 ? grid.count : 0),
                "one record per grid point");
  } catch (const Error& e) {
    fuzz::check(e.routine == "ZAK_main" && e.message.empty() && e.console_lines.size() == 1, "the job's report");
    const std::string& out = e.console_lines[0];
    const bool line1 = out == "Error---GP_read_CGP_file [2] Line #1";
    const bool memory = out == "Error---GP_read_CGP_file [3]  Memory allocation error";
    const bool record = out.rfind("Error---GP_read_CGP_file [3] Line #", 0) == 0 && out.size() == 40;
    fuzz::check(line1 || memory || record, "one of the reader's messages", out);
  }
  // The wording that names the file: one line, naming it.
  try {
    read_grid_records(fuzz::lines_of(data, size), grid_faults_naming("g.txt"));
  } catch (const Error& e) {
    fuzz::check(!e.is_report() && e.message.rfind("g.txt: ", 0) == 0, "names the file", e.message);
    fuzz::check(e.message.find('\n') == std::string::npos, "one line", e.message);
  }
  return 0;
}
