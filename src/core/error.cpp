#include "core/error.h"

namespace zak {

Error Error::in(std::string_view routine, std::string_view message, std::optional<std::int32_t> line) {
  Error e;
  e.routine = routine;
  e.message = message;
  e.line = line;
  return e;
}

Error Error::diagnostic(std::string message) {
  Error e;
  e.message = std::move(message);
  return e;
}

Error&& Error::with_console_line(std::string text) && {
  console_lines.push_back(std::move(text));
  return std::move(*this);
}

}  // namespace zak
