#include "grid/neighbour_file.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/error.h"
#include "core/memory.h"
#include "grid/fitness_tables.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {
std::int64_t read_value(FreeFormatReader& in, const std::string& file, NeighbourLists& nbs) {
  std::int64_t v = 0;
  switch (in.read_integer(std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), v)) {
    case ReadStatus::ok: break;
    case ReadStatus::bad_value:
      throw Error::diagnostic(file + ": value at line " + std::to_string(in.next_line()) + " is not an integer");
    case ReadStatus::end_of_file: throw Error::diagnostic(file + ": the file ends too early");
  }
  ++nbs.line_counter;
  return v;
}

[[noreturn]] void memory_error(const NeighbourLists& nbs, int which) {
  throw Error::refusal()
      .with_console_line("Execution terminated in GP_read_NBS_file [" + std::to_string(which) + "]")
      .with_console_line("Memory error---#" + int_item(nbs.line_counter, 12));
}
}  // namespace

NeighbourLists read_neighbour_lines(std::vector<std::string> lines, const std::string& file, Console& console) {
  NeighbourLists nbs;
  // Every grid point takes at least two lines, so no more lists than that
  // are made ahead of reading them: a short file cannot claim gigabytes.
  const std::size_t most = lines.size() / 2;
  FreeFormatReader in(std::move(lines));
  const std::int64_t n = read_value(in, file, nbs);
  nbs.count = static_cast<std::int32_t>(n);
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (!memory_fits(count * sizeof(std::vector<std::int32_t>))) memory_error(nbs, 2);
  nbs.lists.reserve(std::min(count, most));
  for (std::size_t i = 1; i <= count; ++i) {
    const auto m = static_cast<std::int16_t>(static_cast<std::uint16_t>(read_value(in, file, nbs) & 0xFFFF));
    auto& list = nbs.lists.emplace_back();
    list.push_back(static_cast<std::int32_t>(read_value(in, file, nbs)));
    for (int j = 1; j < m; ++j) {
      try {
        list.push_back(static_cast<std::int32_t>(read_value(in, file, nbs)));
      } catch (const std::bad_alloc&) {
        memory_error(nbs, 3);
      }
    }
    if (i % 3000 == 0) {
      const float p = static_cast<float>(i) * 100.0f / static_cast<float>(nbs.count);
      console.progress("   Generating computational grid points   " + int_item(round_half_away(p), 3) +
                       "% completed");
    }
  }
  console.end_progress();
  return nbs;
}

NeighbourLists read_neighbour_file(const std::filesystem::path& path, Console& console) {
  auto lines = read_text_lines(path.native(), nullptr);
  if (!lines) throw Error::refusal().with_console_line("Execution terminated in GP_read_NBS_file [1]");
  return read_neighbour_lines(std::move(*lines), path.native(), console);
}

std::string neighbour_file_text(const std::vector<std::vector<std::int32_t>>& lists) {
  std::string text = std::to_string(lists.size()) + "\n";
  for (const auto& list : lists) {
    text += std::to_string(list.size()) + "\n";
    for (std::int32_t j : list) text += std::to_string(j) + "\n";
  }
  return text;
}

}  // namespace zak
