#include "app/error_report.h"

#include "app/job.h"
#include "textio/text_out.h"

namespace zak {

void report_fatal_error(const Job& job, std::string_view message, std::optional<std::int32_t> line) {
  throw FatalError{std::string(trim_right(job.current_routine)), std::string(message), line};
}

void print_fatal_report(Console& console, const FatalError& e) {
  console.plain("");
  console.plain("  Error in the subprogram " + std::string(trim_right(e.routine)));
  std::string detail = "  " + std::string(trim_right(e.message));
  if (e.line) detail += int_item(*e.line, 10);
  console.exact("");
  console.exact(trim_right(detail));
  console.exact("  Execution terminated.");
  console.exact("  Press ENTER to close this window.");
  console.flush();
}

}  // namespace zak
