#include "textio/fixed_field.h"

namespace zak {

std::string text_field(std::string_view line, std::size_t width) {
  std::string s(line.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::optional<std::int64_t> integer_field(std::string_view line, std::size_t width,
                                          std::int64_t lo, std::int64_t hi) {
  std::string_view f = line.substr(0, width);
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i == f.size()) return 0;
  bool negative = false;
  if (f[i] == '+' || f[i] == '-') {
    negative = f[i] == '-';
    ++i;
  }
  // Accumulate as a negative number so that the most negative value fits.
  std::int64_t v = 0;
  const std::int64_t limit = -(std::int64_t{1} << 40);  // far beyond any field's range
  bool digits = false;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits = true;
    v = v * 10 - (c - '0');
    if (v < limit) return std::nullopt;
  }
  // A sign and nothing after it, whether or not blanks follow (they never count).
  if (!digits) return std::nullopt;
  if (!negative) v = -v;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace zak
