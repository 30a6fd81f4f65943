// The psmeca reader, from fuzzed text. Byte 0 picks the layout (told from the
// lines, -Sa or -Sc) and the data type asked for (fmd or fdt).
#include "import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace zak::import;
  ImportOptions o;
  o.format = InputFormat::psmeca;
  const PsmecaLayout layouts[] = {PsmecaLayout::automatic, PsmecaLayout::aki_richards, PsmecaLayout::two_planes};
  o.psmeca_layout = layouts[data[0] % 3];
  if ((data[0] / 3) % 2) o.type = zak::DataKind::geological;
  zak::fuzz::check_import(data + 1, size - 1, "fuzz.meca", o);
  return 0;
}
