#include "grid/weight_function.h"

#include "core/error.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {
constexpr const char* routine = "determine_weightfunc";

// The weight and its line go to the console before the report.
[[noreturn]] void invalid_weight(const WeightTable& w, int k) {
  throw Error::in(routine, "Invalid number #" + int_item(k, 3))
      .with_console_line(int_item(w[static_cast<std::size_t>(k)], 7) + " at line " + int_item(k, 7));
}
}  // namespace

WeightFunction read_weight_lines(std::vector<std::string> lines, const std::string& file) {
  FreeFormatReader in(std::move(lines));
  const std::vector<ItemSpec> weights(181, ItemSpec::Integer(-32768, 32767));
  std::vector<Value> v;
  switch (in.read_group(weights, v)) {
    case ReadStatus::ok: break;
    case ReadStatus::bad_value:
      throw Error::diagnostic(file + ": a weight is not a whole number from -32768 to 32767");
    case ReadStatus::end_of_file:
      throw Error::diagnostic(file + ": the file ends before the 181st weight");
  }
  WeightFunction f;
  for (std::size_t i = 0; i < 181; ++i) f.weights[i] = static_cast<std::int16_t>(v[i].integer);
  switch (in.read_group({ItemSpec::Text(40)}, v)) {
    case ReadStatus::ok: break;
    case ReadStatus::bad_value: throw Error::diagnostic(file + ": the label after the weights cannot be read");
    case ReadStatus::end_of_file: throw Error::diagnostic(file + ": the label after the weights is missing");
  }
  f.label = v[0].text;
  // The fitness weight - 100 must fit a signed byte for 0 degrees too.
  if (f.weights[0] < -28 || f.weights[0] > 227) invalid_weight(f.weights, 0);
  for (int k = 1; k <= 180; ++k)
    if (f.weights[static_cast<std::size_t>(k)] < 0 || f.weights[static_cast<std::size_t>(k)] > 200)
      invalid_weight(f.weights, k);
  return f;
}

WeightFunction read_weight_function(const std::filesystem::path& path) {
  auto lines = read_text_lines(path.native(), nullptr);
  if (!lines) throw Error::in(routine, "zak_array.txt not available.");
  return read_weight_lines(std::move(*lines), path.native());
}

}  // namespace zak
