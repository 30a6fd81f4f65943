/*
 * Writes data records as lines of text, with each float in the shortest decimal form that reads
 * back to the same value.
 */
#include "data_lines.h"

#include <charconv>

namespace zak::report {

namespace {
std::string exact(float v) {
  char b[32];
  const auto r = std::to_chars(b, b + sizeof b, v);
  std::string s(b, r.ptr);
  // Negative zero would print as "-0"; the sign means nothing in an angle.
  return s == "-0" ? "0" : s;
}
}  // namespace

std::string fdt_record(const FaultDatum& d) {
  return exact(d.dip_direction) + " " + exact(d.dip) + " " + exact(d.slip_trend) + " " + exact(d.slip_plunge) + " " +
         std::string(1, d.sense) + "\n";
}

std::string fmd_record(const std::array<float, 3>& m) {
  return exact(m[0]) + " " + exact(m[1]) + " " + exact(m[2]) + "\n";
}

}  // namespace zak::report
