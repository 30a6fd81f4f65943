// Fixed-field reads (project and preferences lines) against a plain model
// of the rules: blanks ignored, all-blank is 0, one leading sign, digits only.
#include <limits>
#include <optional>

#include "fuzz_support.h"
#include "textio/fixed_field.h"

using namespace zak;

namespace {
std::optional<std::int64_t> model(std::string_view line, std::size_t width, std::int64_t lo, std::int64_t hi) {
  std::string digits;
  for (char c : line.substr(0, width))
    if (c != ' ') digits += c;
  if (digits.empty()) return 0;
  bool negative = false;
  std::size_t i = 0;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    i = 1;
  }
  if (i == digits.size()) return std::nullopt;
  // Leading zeros do not make a value large; drop them before the length test.
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  if (digits.size() - i > 15) return std::nullopt;  // beyond every field's range
  std::int64_t v = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return std::nullopt;
    v = v * 10 + (digits[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

struct Field {
  std::size_t width;
  std::int64_t lo, hi;
};
constexpr Field fields[] = {
    {7, -128, 127},
    {7, -32768, 32767},
    {12, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
    {3, 0, 9},
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Field& f = fields[data[0] % std::size(fields)];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string t = text_field(line, f.width);
  fuzz::check(t.size() == f.width, "text_field width");
  fuzz::check(line.substr(0, f.width) == std::string_view(t).substr(0, std::min(line.size(), f.width)),
              "text_field keeps the characters", line);

  const auto got = integer_field(line, f.width, f.lo, f.hi);
  const auto want = model(line, f.width, f.lo, f.hi);
  fuzz::check(got.has_value() == want.has_value(), "integer_field readable", line);
  if (got) {
    fuzz::check(*got == *want, "integer_field value", line);
    fuzz::check(*got >= f.lo && *got <= f.hi, "integer_field range", line);
  }
  return 0;
}
