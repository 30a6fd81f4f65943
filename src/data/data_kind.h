#pragma once

namespace zak {

// The two kinds of data a job reads: fault-slip data measured in the field
// (.fdt) and focal mechanisms (.fmd), whose two nodal planes are two data.
enum class DataKind { geological, focal };

// How the programs that write data records give the angles (a datum as read
// is written exactly by fdt_exact_line and fmd_exact_line).
enum class AngleStyle {
  columns,       // one decimal in fixed columns, as the example data were made
  two_decimals,  // two decimals, one blank between (imported data)
};

}  // namespace zak
