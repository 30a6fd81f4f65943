#pragma once
// The grid points file: the number of grid points on line 1, then per grid
// point sigma1 trend and plunge, sigma3 trend and plunge (degrees) and the
// stress ratio, free format. Read by the processor and the report, written
// by the grid tool.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "grid/grid_point.h"

namespace zak {

class Warnings;

// One record as read.
struct GridRecord {
  float s1_trend = 0, s1_plunge = 0, s3_trend = 0, s3_plunge = 0, phi = 0;
};

struct GridRecords {
  std::int32_t count = 0;  // as line 1 gives it; 0 or less is an empty grid
  std::vector<GridRecord> records;
};

// What is wrong with a grid points file, for a program that words it itself.
struct GridFault {
  enum class Kind {
    count,   // line 1 is not an integer
    memory,  // the records would not fit the machine's memory
    record,  // a record is not five numbers
    end,     // the file ends before the last record
  };
  Kind kind = Kind::count;
  std::int64_t count = 0;  // the count of line 1, once read
  std::int64_t point = 0;  // the grid point of a record fault, from 1
  std::size_t line = 0;    // the line of the value that could not be read, from 1
};
using GridFaultWording = std::function<Error(const GridFault&)>;

// A wording that names the file and the line: "g.txt: line 3: grid point 2
// is not five numbers (...)".
GridFaultWording grid_faults_naming(const std::string& file);

// A record that is read and used but is almost surely a mistake (sigma1 and
// sigma3 the same axis or not at right angles, a stress ratio outside 0..1):
// the text of a warning, or an empty text.
std::string implausible_grid_record(const GridRecord& r);

// Reads the records, throwing the worded error at the first fault.
// `point_bytes`, when not 0, is what each grid point will hold in memory:
// a count beyond the machine's memory is refused before anything is reserved.
// Implausible records are `warnings` about `file`.
GridRecords read_grid_records(std::vector<std::string> lines, const GridFaultWording& word,
                              std::size_t point_bytes = 0, Warnings* warnings = nullptr,
                              const std::string& file = {});

// The processor's grid: the count of line 1 and the points. A fault shows
// the reader's own console line and ends the job under "ZAK_main", with a
// note naming `file` and its line.
struct Grid {
  std::int32_t count = 0;
  std::vector<GridPoint> points;  // grid point g at [g - 1]
};
Grid read_grid_points_file(const std::filesystem::path& path, Warnings* warnings = nullptr);
Grid read_grid_points_lines(std::vector<std::string> lines, const std::string& file = "the grid points file",
                            Warnings* warnings = nullptr);

// One record as the grid tool writes it: angles to 0.001 degree with
// trends in [0, 360), the ratio to 0.0001, no "-0.000".
struct GridAxes {
  double s1_trend = 0, s1_plunge = 0, s3_trend = 0, s3_plunge = 0, phi = 0;
};
std::string grid_record_line(const GridAxes& a);
// The count line, then one record per grid point.
std::string grid_points_text(const std::vector<GridAxes>& points);

}  // namespace zak
