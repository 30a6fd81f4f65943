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

Error Error::at(std::string file, int line, int column, std::string message) {
  Error e;
  e.file = std::move(file);
  if (line > 0) e.line = line;
  e.column = line > 0 ? column : 0;
  e.message = std::move(message);
  return e;
}

Error Error::write_failed(FileFault fault) {
  Error e = diagnostic("cannot write ");
  e.message.append(fault.path).append(": ").append(fault.reason);
  e.write = std::move(fault);
  return e;
}

Error&& Error::with_console_line(std::string text) && {
  console_lines.push_back(std::move(text));
  return std::move(*this);
}

const char* Error::what() const noexcept {
  if (is_report() || file.empty()) return message.c_str();
  text_ = file;
  if (line) {
    text_.append(1, ':').append(std::to_string(*line));
    if (column > 0) text_.append(1, ':').append(std::to_string(column));
  }
  text_.append(": ").append(message);
  return text_.c_str();
}

Error&& Error::with_note(std::string text) && {
  note = std::move(text);
  return std::move(*this);
}

}  // namespace zak
