#pragma once

namespace zak {

// The two kinds of data a job reads: fault-slip data measured in the field
// (.fdt) and focal mechanisms (.fmd), whose two nodal planes are two data.
enum class DataKind { geological, focal };

}  // namespace zak
