#include "grid/weight_function.h"

#include "core/error.h"
#include "core/paths.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {
constexpr const char* routine = "determine_weightfunc";

std::string weight_for(std::size_t k) { return "the weight for " + std::to_string(k) + (k == 1 ? " degree" : " degrees"); }

// The weight and its index go to the console before the report; the note
// names the file's line (the console's "line" is the index).
[[noreturn]] void invalid_weight(const WeightTable& w, int k, const std::string& file, std::size_t line) {
  const std::int16_t weight = w[static_cast<std::size_t>(k)];
  const char* range = k == 0 ? "-28..227 (a fitness of weight - 100 must fit a byte)" : "0..200";
  throw Error::in(routine, "Invalid number #" + int_item(k, 3))
      .with_console_line(int_item(weight, 7) + " at line " + int_item(k, 7))
      .with_note(file + ":" + std::to_string(line + 1) + ": " + weight_for(static_cast<std::size_t>(k)) + " is " +
                 std::to_string(weight) + ", outside " + range);
}
}  // namespace

WeightFunction read_weight_lines(std::vector<std::string> lines, const std::string& file) {
  const bool bom = starts_with_byte_order_mark(lines);
  FreeFormatReader in(std::move(lines));
  const std::vector<ItemSpec> weights(181, ItemSpec::Integer(-32768, 32767));
  std::vector<Value> v;
  switch (in.read_group(weights, v)) {
    case ReadStatus::ok: break;
    case ReadStatus::bad_value:
      if (bom && in.failed_item() == 0) throw Error::diagnostic(file + " " + byte_order_mark_note);
      throw Error::diagnostic(file + ":" + std::to_string(in.failed_line() + 1) + ": " + weight_for(in.failed_item()) +
                              ", " + shown_text(in.failed_text()) +
                              ", is not a whole number from -32768 to 32767");
    case ReadStatus::end_of_file:
      throw Error::diagnostic(file + ": the file ends before the 181st weight (it holds " +
                              std::to_string(in.value_lines().size()) + ")");
  }
  const std::vector<std::size_t> weight_lines = in.value_lines();
  WeightFunction f;
  for (std::size_t i = 0; i < 181; ++i) f.weights[i] = static_cast<std::int16_t>(v[i].integer);
  switch (in.read_group({ItemSpec::Text(40)}, v)) {
    case ReadStatus::ok: break;
    case ReadStatus::bad_value: throw Error::diagnostic(file + ": the label after the weights cannot be read");
    case ReadStatus::end_of_file: throw Error::diagnostic(file + ": the label after the weights is missing");
  }
  f.label = v[0].text;
  // The fitness weight - 100 must fit a signed byte for 0 degrees too.
  if (f.weights[0] < -28 || f.weights[0] > 227) invalid_weight(f.weights, 0, file, weight_lines[0]);
  for (int k = 1; k <= 180; ++k)
    if (f.weights[static_cast<std::size_t>(k)] < 0 || f.weights[static_cast<std::size_t>(k)] > 200)
      invalid_weight(f.weights, k, file, weight_lines[static_cast<std::size_t>(k)]);
  return f;
}

WeightFunction read_weight_function(const std::filesystem::path& path) {
  std::string why;
  auto lines = read_text_lines(path.native(), &why);
  if (!lines)
    throw Error::in(routine, "zak_array.txt not available.")
        .with_note("cannot open the weight function file " + shown_name(path) + ": " + why);
  return read_weight_lines(std::move(*lines), path.native());
}

}  // namespace zak
