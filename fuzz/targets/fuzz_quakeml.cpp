// The QuakeML reader, from fuzzed text. Byte 0 picks the data type asked
// for: fmd or fdt.
#include "import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  zak::import::ImportOptions o;
  o.format = zak::import::InputFormat::quakeml;
  if (data[0] % 2) o.type = zak::DataKind::geological;
  zak::fuzz::check_import(data + 1, size - 1, "fuzz.xml", o);
  return 0;
}
