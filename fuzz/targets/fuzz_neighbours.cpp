// The neighbour file reader, from fuzzed lines.
#include "core/error.h"
#include "fuzz_support.h"
#include "grid/neighbour_file.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzConsole fc;
  try {
    const NeighbourLists nbs = read_neighbour_lines(fuzz::lines_of(data, size), "nbs.txt", fc.console);
    fuzz::check(nbs.lists.size() == static_cast<std::size_t>(nbs.count > 0 ? nbs.count : 0), "one list per point");
    for (const auto& l : nbs.lists) fuzz::check(!l.empty(), "the first neighbour is always read");
  } catch (const Error& e) {
    fuzz::check(!e.is_report(), "no report of its own");
    if (!e.message.empty()) fuzz::check(e.message.rfind("nbs.txt: ", 0) == 0, "input layer names the file", e.message);
    else fuzz::check(e.console_lines.size() == 2, "a memory refusal shows its two lines", e.message);
  }
  return 0;
}
