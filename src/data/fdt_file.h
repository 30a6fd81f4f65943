#pragma once
// The geological data file (.fdt): per datum dip direction, dip, slip-line
// trend and plunge in degrees and the sense letter N, R, D or S (either case),
// free format.
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_kind.h"
#include "data/fault_datum.h"

namespace zak {

inline constexpr int max_geological_data = 32767;

class Warnings;

// The data in file order, datum i at [i - 1], with their vectors. Errors are
// the job's, under "read_FDT", naming the datum, with a note naming `file`
// and its line. Angles that are almost surely mistakes are `warnings`.
std::vector<FaultDatum> read_fdt_file(const std::filesystem::path& path, Warnings* warnings = nullptr);
std::vector<FaultDatum> read_fdt_lines(std::vector<std::string> lines, const std::string& file = "the data file",
                                       Warnings* warnings = nullptr);

// One record as the programs that make data write it.
struct FdtRecord {
  double dip_direction = 0, dip = 0, slip_trend = 0, slip_plunge = 0;  // degrees
  char sense = 'N';
};

// "dip direction, dip, slip trend, slip plunge, sense letter" in the given style.
std::string fdt_line(const FdtRecord& r, AngleStyle style = AngleStyle::columns);

// A datum's record with its angles as stored and its letter, each angle in the
// shortest decimals that read back as exactly that value: read again, it is
// the same datum, with the same vectors.
std::string fdt_exact_line(const FaultDatum& d);

}  // namespace zak
