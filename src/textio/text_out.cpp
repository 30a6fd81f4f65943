#include "textio/text_out.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace zak {

namespace {
std::string fit(const std::string& s, int width) {
  if (static_cast<int>(s.size()) > width) return std::string(width, '*');
  return std::string(width - s.size(), ' ') + s;
}
}  // namespace

std::string int_item(std::int64_t v, int width) { return fit(std::to_string(v), width); }

std::string fixed1_item(float v, int width) {
  if (!std::isfinite(v)) return std::string(width, '*');
  // v * 10 is exact in double, so the tie test below sees the exact value.
  double x = std::fabs(static_cast<double>(v) * 10.0);
  double whole = std::floor(x);
  if (x - whole >= 0.5) whole += 1.0;
  if (whole > 1e15) return std::string(width, '*');
  long long q = static_cast<long long>(whole);
  std::string s = std::to_string(q / 10) + "." + std::to_string(q % 10);
  if (std::signbit(v)) s = "-" + s;
  return fit(s, width);
}

std::string formatted(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, format, again);
  va_end(again);
  return s;
}

std::string shortest_real(float v) {
  char b[32];
  const auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string shown_text(std::string_view text, std::size_t limit) {
  std::string s = "'";
  std::size_t shown = 0;
  for (char c : text) {
    if (++shown > limit) {
      s += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') s += "\\t";
    else if (c == '\r') s += "\\r";
    else if (u < 0x20 || u == 0x7f) s += formatted("\\x%02x", u);
    else s += c;
  }
  return s + "'";
}

}  // namespace zak
