// The weight function reader, from fuzzed lines.
#include "core/error.h"
#include "fuzz_support.h"
#include "grid/weight_function.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const WeightFunction f = read_weight_lines(fuzz::lines_of(data, size), "zak_array.txt");
    for (int k = 1; k <= 180; ++k) fuzz::check(f.weights[k] >= 0 && f.weights[k] <= 200, "weight range");
    fuzz::check(f.weights[0] - 100 >= -128 && f.weights[0] - 100 <= 127, "fitness of 0 degrees fits a byte");
    fuzz::check(f.label.size() == 40, "label width");
  } catch (const Error& e) {
    if (e.is_report()) {
      fuzz::check(e.routine == "determine_weightfunc", "routine", e.routine);
      fuzz::check(e.message.rfind("Invalid number #", 0) == 0 && e.message.size() == 19, "message", e.message);
      fuzz::check(e.console_lines.size() == 1, "the weight shown before the report");
    } else {
      fuzz::check(e.message.rfind("zak_array.txt", 0) == 0, "input layer names the file", e.message);
    }
  }
  return 0;
}
