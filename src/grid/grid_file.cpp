#include "grid/grid_file.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/error.h"
#include "core/memory.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {
// The reader's own line goes to the console; the job then reports the
// failure under its main routine, without a message.
[[noreturn]] void grid_failure(std::string line) {
  throw Error::in("ZAK_main").with_console_line("Error---GP_read_CGP_file " + std::move(line));
}
}  // namespace

void GP_read_CGP_lines(Job& job, std::vector<std::string> lines) {
  const std::size_t line_count = lines.size();
  FreeFormatReader in(std::move(lines));
  std::int64_t n = 0;
  if (in.read_integer(std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), n) != ReadStatus::ok)
    grid_failure("[2] Line #1");
  job.n_grid = static_cast<std::int32_t>(n);
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (!memory_fits(count * sizeof(GridPoint))) grid_failure("[3]  Memory allocation error");
  try {
    job.grid_points.clear();
    // Every record takes at least one line: a count beyond the file's lines
    // reserves no more than the lines can hold.
    job.grid_points.reserve(std::min(count, line_count));
  } catch (const std::bad_alloc&) {
    grid_failure("[3]  Memory allocation error");
  }
  const std::vector<ItemSpec> record(5, ItemSpec::Real());
  std::vector<Value> v;
  for (std::size_t i = 1; i <= count; ++i) {
    if (in.read_group(record, v) != ReadStatus::ok)
      grid_failure("[3] Line #" + int_item(static_cast<std::int64_t>(i) + 1, 5));
    job.grid_points.push_back(make_grid_point(v[0].real, v[1].real, v[2].real, v[3].real, v[4].real));
  }
}

void GP_read_CGP_file(Job& job) {
  auto lines = read_text_lines(std::string(trim_right(job.settings.grid_file_path)), nullptr);
  if (!lines) grid_failure("[1]");
  GP_read_CGP_lines(job, std::move(*lines));
}

}  // namespace zak
