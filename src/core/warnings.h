#pragma once
// Values that a program reads and uses although they are almost surely
// mistakes. Each is one line on standard error as it is found,
// "PROGRAM: FILE:LINE: warning: TEXT"; the output files never change for
// them. After `per_file` lines for one file the rest are only counted, and
// finish() says how many there were.
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zak {

class Warnings {
 public:
  // Lines go to `out` when it is given; they are kept in any case.
  explicit Warnings(std::ostream* out = nullptr, std::string program = "zakaran", std::size_t per_file = 5);

  // `line` is the file's own line, from 1; 0 for the file as a whole.
  void add(const std::string& file, std::size_t line, std::string_view text);
  // "PROGRAM: FILE: warning: N more not shown" for each file beyond its share.
  void finish();

  const std::vector<std::string>& lines() const { return lines_; }
  std::size_t count() const { return count_; }

 private:
  void emit(std::string line);

  std::ostream* out_;
  std::string program_;
  std::size_t per_file_;
  std::map<std::string, std::size_t> per_file_count_;
  std::vector<std::string> lines_;
  std::size_t count_ = 0;
};

}  // namespace zak
