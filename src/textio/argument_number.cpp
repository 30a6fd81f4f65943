#include "textio/argument_number.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace zak {

std::optional<long long> argument_number(std::string_view text, long long lo, long long hi) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
    return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < lo || n > hi) return std::nullopt;
  return n;
}

}  // namespace zak
