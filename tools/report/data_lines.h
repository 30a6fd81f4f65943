#pragma once
// Records of the processor's two data file formats, written so that the
// processor reads back the very values given (shortest exact decimals).
#include <array>
#include <string>

#include "data/fault_datum.h"

namespace zak::report {

// "dip-direction dip slip-trend slip-plunge sense", the angles as stored.
std::string fdt_record(const FaultDatum& d);
// "strike dip rake".
std::string fmd_record(const std::array<float, 3>& strike_dip_rake);

}  // namespace zak::report
