// The focal-mechanism reader, from fuzzed lines.
#include <cmath>
#include <cstring>

#include "core/error.h"
#include "data/fmd_file.h"
#include "fuzz_support.h"

using namespace zak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const std::vector<FaultDatum> read = read_fmd_lines(fuzz::lines_of(data, size));
    fuzz::check(read.size() % 2 == 0, "two data per mechanism");
    fuzz::check(read.size() <= 2 * static_cast<std::size_t>(max_mechanisms), "n_data");
    for (const FaultDatum& d : read) {
      fuzz::check(d.sense != '\0' && std::strchr("NRSD", d.sense), "upper-case sense letter");
      for (float c : {d.normal.x, d.normal.y, d.normal.z, d.slip.x, d.slip.y, d.slip.z})
        fuzz::check(std::isfinite(c), "finite vectors");
    }
  } catch (const Error& e) {
    fuzz::check(e.routine == "read_FMD", "routine", e.routine);
    if (e.message == "Invalid data at line number")
      fuzz::check(e.line && *e.line >= 1 && *e.line <= max_mechanisms, "mechanism number");
    else
      fuzz::check(e.message == "Too many data" && !e.line, "message", e.message);
  }
  return 0;
}
