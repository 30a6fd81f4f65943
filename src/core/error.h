#pragma once
// The one error of the programs: thrown where a failure is found and reported
// once, at the top of the program.
//  - With a routine it is a job's fatal report on the console. The routine
//    names are part of the output, whatever the C++ functions are called.
//  - Without one it is a single line on standard error, "program: message",
//    naming the file; an empty message is a refusal that adds nothing more.
// Console lines that a failure shows before its report travel with it.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zak {

class Error : public std::exception {
 public:
  // A failure the job reports under `routine`; `line` is a data file's entry number.
  static Error in(std::string_view routine, std::string_view message = {},
                  std::optional<std::int32_t> line = std::nullopt);
  // A one-line diagnostic.
  static Error diagnostic(std::string message);
  // A refusal whose console lines, if any, say all there is to say.
  static Error refusal() { return Error{}; }

  // Adds a console line shown before the report.
  Error&& with_console_line(std::string text) &&;

  bool is_report() const { return !routine.empty(); }
  const char* what() const noexcept override { return message.c_str(); }

  std::string routine;
  std::string message;
  std::optional<std::int32_t> line;
  std::vector<std::string> console_lines;
};

}  // namespace zak
