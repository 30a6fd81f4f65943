#include "data/plausible_angles.h"

#include <cmath>

#include "textio/text_out.h"

namespace zak {

namespace {

std::string number(double v) { return formatted("%.6g", v); }

std::string outside(const char* name, float v, double lo, double hi) {
  if (v >= lo && v <= hi) return {};
  return std::string(name) + " " + number(v) + " is outside " + number(lo) + ".." + number(hi) + " degrees";
}

std::string first_of(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts)
    if (!t.empty()) return t;
  return {};
}

// Unit vector of a line (trend, plunge in degrees), x East, y North, z Up.
void line_vector(double trend, double plunge, double v[3]) {
  const double t = trend * M_PI / 180, p = plunge * M_PI / 180;
  v[0] = std::sin(t) * std::cos(p);
  v[1] = std::cos(t) * std::cos(p);
  v[2] = -std::sin(p);
}

}  // namespace

std::string implausible_fdt_angles(float dip_direction, float dip, float slip_trend, float slip_plunge) {
  std::string range = first_of({outside("dip direction", dip_direction, -widest_azimuth, widest_azimuth),
                                outside("dip", dip, 0, steepest_angle),
                                outside("slip-line trend", slip_trend, -widest_azimuth, widest_azimuth),
                                outside("slip-line plunge", slip_plunge, 0, steepest_angle)});
  if (!range.empty()) return range;
  // The angle between the slip line and the plane, from the line and the pole.
  double pole[3], line[3];
  line_vector(dip_direction + 180.0, 90.0 - dip, pole);
  line_vector(slip_trend, slip_plunge, line);
  const double c = std::fabs(pole[0] * line[0] + pole[1] * line[1] + pole[2] * line[2]);
  const double off = std::asin(std::fmin(1.0, c)) * 180 / M_PI;
  if (off <= slip_line_off_plane_limit) return {};
  return "the slip line lies " + formatted("%.1f", off) + " degrees off its fault plane (more than " +
         number(slip_line_off_plane_limit) + ")";
}

std::string implausible_fmd_angles(float strike, float dip, float rake) {
  return first_of({outside("strike", strike, -widest_azimuth, widest_azimuth), outside("dip", dip, 0, steepest_angle),
                   outside("rake", rake, -widest_azimuth, widest_azimuth)});
}

}  // namespace zak
