#include "grid/grid_file.h"

#include <algorithm>
#include <limits>
#include <new>

#include "app/memory.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

void GP_read_CGP_lines(Job& job, std::vector<std::string> lines, bool& failed) {
  failed = true;
  const std::size_t line_count = lines.size();
  FreeFormatReader in(std::move(lines));
  std::int64_t n = 0;
  if (in.read_integer(std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), n) != ReadStatus::ok) {
    job.console.plain("Error---GP_read_CGP_file [2] Line #1");
    return;
  }
  job.n_grid = static_cast<std::int32_t>(n);
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (!memory_fits(count * sizeof(GridPoint))) {
    job.console.plain("Error---GP_read_CGP_file [3]  Memory allocation error");
    return;
  }
  try {
    job.grid_points.clear();
    // Every record takes at least one line: a count beyond the file's lines
    // reserves no more than the lines can hold.
    job.grid_points.reserve(std::min(count, line_count));
  } catch (const std::bad_alloc&) {
    job.console.plain("Error---GP_read_CGP_file [3]  Memory allocation error");
    return;
  }
  const std::vector<ItemSpec> record(5, ItemSpec::Real());
  std::vector<Value> v;
  for (std::size_t i = 1; i <= count; ++i) {
    if (in.read_group(record, v) != ReadStatus::ok) {
      job.console.plain("Error---GP_read_CGP_file [3] Line #" +
                        int_item(static_cast<std::int64_t>(i) + 1, 5));
      return;
    }
    job.grid_points.push_back(make_grid_point(v[0].real, v[1].real, v[2].real, v[3].real, v[4].real));
  }
  failed = false;
}

void GP_read_CGP_file(Job& job, bool& failed) {
  auto lines = read_text_lines(std::string(trim_right(job.settings.grid_file_path)), nullptr);
  if (!lines) {
    job.console.plain("Error---GP_read_CGP_file [1]");
    failed = true;
    return;
  }
  GP_read_CGP_lines(job, std::move(*lines), failed);
}

}  // namespace zak
