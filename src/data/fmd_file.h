#pragma once
// The focal mechanism file (.fmd): per mechanism strike, dip and rake in
// degrees, free format; further values on the line are ignored.
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_kind.h"
#include "data/fault_datum.h"

namespace zak {

inline constexpr int max_mechanisms = 16383;

class Warnings;

// Two data per mechanism: entry 2m - 1 is the plane as given, entry 2m its
// auxiliary plane. Errors are the job's, under "read_FMD", naming the
// mechanism, with a note naming `file` and its line. Angles that are almost
// surely mistakes are `warnings`.
std::vector<FaultDatum> read_fmd_file(const std::filesystem::path& path, Warnings* warnings = nullptr);
std::vector<FaultDatum> read_fmd_lines(std::vector<std::string> lines, const std::string& file = "the data file",
                                       Warnings* warnings = nullptr);

// One mechanism as the programs that make data write it.
struct FmdRecord {
  double strike = 0, dip = 0, rake = 0;  // degrees
};

// "strike, dip, rake" in the given style.
std::string fmd_line(const FmdRecord& r, AngleStyle style = AngleStyle::columns);

// "strike, dip, rake" in the shortest decimals that read back as exactly these
// values, so the mechanism is read again as the same two data.
std::string fmd_exact_line(float strike, float dip, float rake);

}  // namespace zak
