#pragma once
// Fatal errors unwind to main, which prints the report.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textio/console.h"

namespace zak {

struct Job;

// A failure that the job itself detects: the routine that recorded itself
// last, the message and, for data-file entries, the entry's number.
struct FatalError {
  std::string routine;
  std::string message;
  std::optional<std::int32_t> line;
};

// A failure of the input layer itself (unreadable value, missing value,
// file that cannot be opened where nothing else handles it).
struct InputError {
  std::string message;
};

[[noreturn]] void report_fatal_error(const Job& job, std::string_view message = {},
                                     std::optional<std::int32_t> line = std::nullopt);

// The console report of a fatal error, without the wait for ENTER.
void print_fatal_report(Console& console, const FatalError& e);

}  // namespace zak
