// The project file reader, from fuzzed lines.
#include "app/project_file.h"
#include "core/error.h"
#include "fuzz_support.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = fuzz::lines_of(data, size);
  JobSettings s;
  bool ok = true;
  try {
    read_project_lines(lines, s);
  } catch (const Error& e) {
    fuzz::check(!e.is_report() && e.message.empty() && e.console_lines.empty(), "a silent refusal");
    ok = false;
  }
  fuzz::check(s.DataFile.size() == path_width && s.SaveFile.size() == path_width, "path widths");
  fuzz::check(s.data_type_word.size() == 4, "data type word width");
  if (ok) {
    fuzz::check(lines.size() >= 5, "five lines needed");
    if (s.Nrandom != 0) fuzz::check(lines.size() >= 6, "seed line needed");
    else fuzz::check(!s.clock_seed, "no seed line, fixed seed");
  }
  return 0;
}
