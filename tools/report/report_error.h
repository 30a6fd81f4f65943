#pragma once
// The one kind of failure of the report tool: a one-line message that names
// the file and what is wrong; main prints it and ends with status 1.
#include <stdexcept>
#include <string>

namespace zak::report {

class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace zak::report
