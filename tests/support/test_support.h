#pragma once
// Helpers shared by the tests: job folders in temporary directories and runs
// of the real executable.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "textio/console.h"

namespace zak::test {

// A temporary directory removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs the zakaran executable in `dir` with `args`, standard input from /dev/null.
RunResult run_zakaran(const std::filesystem::path& dir, const std::vector<std::string>& args);
RunResult run_program(const std::string& exe, const std::filesystem::path& dir, const std::vector<std::string>& args);

// The results text with the two time-stamp lines blanked out.
std::string without_stamps(const std::string& results);

// The console text with the progress records removed.
std::string without_progress(const std::string& out);

// A console that writes into `out`.
struct ConsoleCapture {
  std::ostringstream out;
  Console console{out};
};

std::vector<std::string> lines_of(const std::string& text);

}  // namespace zak::test
