#include "grid/grid_points_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/memory.h"
#include "core/paths.h"
#include "core/warnings.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

GridFaultWording grid_faults_naming(const std::string& file) {
  return [file](const GridFault& f) {
    switch (f.kind) {
      case GridFault::Kind::count:
        return Error::diagnostic(file + ": line 1: the number of grid points is not an integer; not a grid points file");
      case GridFault::Kind::memory:
        return Error::diagnostic(file + ": line 1 counts " + std::to_string(f.count) +
                                 " grid points, more than this machine's memory holds");
      case GridFault::Kind::end:
        return Error::diagnostic(file + ": ends at grid point " + std::to_string(f.point) + ", but line 1 counts " +
                                 std::to_string(f.count));
      case GridFault::Kind::record: break;
    }
    return Error::diagnostic(file + ": line " + std::to_string(f.line) + ": grid point " + std::to_string(f.point) +
                             " is not five numbers (sigma1 trend, plunge, sigma3 trend, plunge, stress ratio)");
  };
}

std::string implausible_grid_record(const GridRecord& r) {
  auto axis = [](double trend, double plunge, double v[3]) {
    const double t = trend * M_PI / 180, p = plunge * M_PI / 180;
    v[0] = std::sin(t) * std::cos(p);
    v[1] = std::cos(t) * std::cos(p);
    v[2] = -std::sin(p);
  };
  double s1[3], s3[3];
  axis(r.s1_trend, r.s1_plunge, s1);
  axis(r.s3_trend, r.s3_plunge, s3);
  // The angle between the two axes as lines, 0..90 degrees.
  const double c = std::fabs(s1[0] * s3[0] + s1[1] * s3[1] + s1[2] * s3[2]);
  const double apart = std::acos(std::fmin(1.0, c)) * 180 / M_PI;
  // Degrees: grids written with angles to 0.1 degree are off by less than that.
  constexpr double tolerance = 1;
  if (apart < tolerance) return "sigma1 and sigma3 are the same axis";
  if (apart < 90 - tolerance)
    return "sigma1 and sigma3 are " + formatted("%.1f", apart) + " degrees apart, not at right angles";
  if (!(r.phi >= 0 && r.phi <= 1)) return "stress ratio " + formatted("%.6g", r.phi) + " is outside 0..1";
  return {};
}

GridRecords read_grid_records(std::vector<std::string> lines, const GridFaultWording& word, std::size_t point_bytes,
                              Warnings* warnings, const std::string& file) {
  const std::size_t line_count = lines.size();
  FreeFormatReader in(std::move(lines));
  GridFault fault;
  std::int64_t n = 0;
  if (in.read_integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n) !=
      ReadStatus::ok)
    throw word(fault);
  fault.count = n;
  GridRecords g;
  g.count = static_cast<std::int32_t>(n);
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  fault.kind = GridFault::Kind::memory;
  if (point_bytes != 0 && !memory_fits(count * point_bytes)) throw word(fault);
  try {
    // Every record takes at least one line: a count beyond the file's lines
    // reserves no more than the lines can hold.
    g.records.reserve(std::min(count, line_count));
  } catch (const std::bad_alloc&) {
    throw word(fault);
  }
  const std::vector<ItemSpec> record(5, ItemSpec::Real());
  std::vector<Value> v;
  for (std::size_t i = 1; i <= count; ++i) {
    fault.point = static_cast<std::int64_t>(i);
    switch (in.read_group(record, v)) {
      case ReadStatus::ok: break;
      case ReadStatus::bad_value:
        fault.kind = GridFault::Kind::record;
        fault.line = in.failed_line() + 1;
        throw word(fault);
      case ReadStatus::end_of_file: fault.kind = GridFault::Kind::end; throw word(fault);
    }
    g.records.push_back({v[0].real, v[1].real, v[2].real, v[3].real, v[4].real});
    if (warnings)
      if (const std::string w = implausible_grid_record(g.records.back()); !w.empty())
        warnings->add(file, in.group_line() + 1, "grid point " + std::to_string(i) + ": " + w);
  }
  return g;
}

namespace {
// The processor's own words: its line on the console, then the job's report
// under its main routine, without a message; the note names the file.
Error grid_failure(std::string detail, std::string note) {
  return Error::in("ZAK_main").with_console_line("Error---GP_read_CGP_file " + std::move(detail)).with_note(std::move(note));
}

Error processor_wording(const GridFault& f, const std::string& file, bool byte_order_mark) {
  std::string note = grid_faults_naming(file)(f).message;
  if (byte_order_mark && (f.kind == GridFault::Kind::count)) note = file + " " + byte_order_mark_note;
  switch (f.kind) {
    case GridFault::Kind::count: return grid_failure("[2] Line #1", std::move(note));
    case GridFault::Kind::memory: return grid_failure("[3]  Memory allocation error", std::move(note));
    case GridFault::Kind::record:
    case GridFault::Kind::end: break;
  }
  return grid_failure("[3] Line #" + int_item(f.point + 1, 5), std::move(note));
}
}  // namespace

Grid read_grid_points_lines(std::vector<std::string> lines, const std::string& file, Warnings* warnings) {
  const bool bom = starts_with_byte_order_mark(lines);
  const GridFaultWording word = [&](const GridFault& f) { return processor_wording(f, file, bom); };
  // Each grid point also gets a hit count.
  const GridRecords r =
      read_grid_records(std::move(lines), word, sizeof(GridPoint) + sizeof(std::uint32_t), warnings, file);
  Grid g;
  g.count = r.count;
  g.points.reserve(r.records.size());
  for (const GridRecord& p : r.records)
    g.points.push_back(make_grid_point(p.s1_trend, p.s1_plunge, p.s3_trend, p.s3_plunge, p.phi));
  return g;
}

Grid read_grid_points_file(const std::filesystem::path& path, Warnings* warnings) {
  std::string why;
  auto lines = read_text_lines(path.native(), &why);
  if (!lines) throw grid_failure("[1]", "cannot open the grid points file " + shown_name(path) + ": " + why);
  return read_grid_points_lines(std::move(*lines), path.native(), warnings);
}

namespace {
double trend3(double t) {  // rounded to 3 decimals and kept below 360
  t = std::round(t * 1000.0) / 1000.0;
  return t >= 360.0 ? t - 360.0 : t;
}
double plain3(double v) {  // no "-0.000"
  v = std::round(v * 1000.0) / 1000.0;
  return v == 0 ? 0.0 : v;
}
}  // namespace

std::string grid_record_line(const GridAxes& a) {
  return formatted("%7.3f %6.3f %7.3f %6.3f %6.4f\n", trend3(a.s1_trend), plain3(a.s1_plunge), trend3(a.s3_trend),
                   plain3(a.s3_plunge), std::round(a.phi * 10000.0) / 10000.0 + 0.0);
}

std::string grid_points_text(const std::vector<GridAxes>& points) {
  std::string text = std::to_string(points.size()) + "\n";
  text.reserve(text.size() + points.size() * 38);
  for (const GridAxes& p : points) text += grid_record_line(p);
  return text;
}

}  // namespace zak
