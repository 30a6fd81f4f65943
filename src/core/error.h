#pragma once
// The one error of the programs: thrown where a failure is found and reported
// once, at the top of the program.
//  - With a routine it is a job's fatal report on the console. The routine
//    names are part of the output, whatever the C++ functions are called.
//  - Without one it is a single line on standard error, "program: " and
//    what(), naming the file; an empty one is a refusal that adds nothing.
// Console lines that a failure shows before its report travel with it, and
// so does a note for standard error: which file, which line of it and what
// was expected, where the console's words (which never change) leave that out.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zak {

// What a failed write of a file met, for programs that word it themselves.
struct FileFault {
  std::string path;      // the file written (the one a link names, when followed)
  std::string reason;    // the system's reason, or what stood in the way
  bool writing = false;  // the destination was usable; writing the data failed
};

class Error : public std::exception {
 public:
  // A failure the job reports under `routine`; `line` is a data file's entry number.
  static Error in(std::string_view routine, std::string_view message = {},
                  std::optional<std::int32_t> line = std::nullopt);
  // A one-line diagnostic.
  static Error diagnostic(std::string message);
  // A one-line diagnostic at a place in a file: "FILE:LINE:COLUMN: message",
  // the line and column left out when 0.
  static Error at(std::string file, int line, int column, std::string message);
  // A refusal whose console lines, if any, say all there is to say.
  static Error refusal() { return Error{}; }
  // A file that could not be written: "cannot write PATH: REASON".
  static Error write_failed(FileFault fault);

  // Adds a console line shown before the report.
  Error&& with_console_line(std::string text) &&;
  // Sets the note for standard error.
  Error&& with_note(std::string text) &&;

  bool is_report() const { return !routine.empty(); }
  // The diagnostic's line (without the program's name), or the report's message.
  const char* what() const noexcept override;

  std::string routine;
  std::string message;
  std::optional<std::int32_t> line;
  int column = 0;
  std::string file;  // named at the start of a diagnostic, with the line and column
  std::vector<std::string> console_lines;
  std::optional<FileFault> write;
  std::string note;

 private:
  mutable std::string text_;
};

}  // namespace zak
