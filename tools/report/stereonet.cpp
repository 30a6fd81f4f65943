#include "stereonet.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zak::report {

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;
}  // namespace

NetPoint project_vector(const stress::Vec& v0) {
  stress::Vec v = v0;
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0) return {};
  for (double& c : v) c /= len;
  if (v[2] > 0) for (double& c : v) c = -c;
  // Equal area: r = sqrt(2) sin(theta/2), theta the angle from the downward vertical,
  // so r = sqrt(1 - |z|) up to the factor that maps the horizontal to r = 1.
  const double h = std::hypot(v[0], v[1]);
  if (h == 0) return {};
  const double r = std::sqrt(1.0 + v[2]);  // 1 + z = 1 - sin(plunge), r = sqrt(2) sin((90 - plunge)/2)
  return {r * v[0] / h, r * v[1] / h};
}

NetPoint project_line(double trend_deg, double plunge_deg) {
  return project_vector(stress::line_vector(trend_deg, plunge_deg));
}

std::vector<NetPoint> great_circle(double dip_direction, double dip, int steps) {
  const stress::Vec strike = stress::line_vector(dip_direction - 90, 0);
  const stress::Vec down = stress::line_vector(dip_direction, dip);
  std::vector<NetPoint> pts;
  pts.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const double a = pi * i / steps;
    const stress::Vec v = {std::cos(a) * strike[0] + std::sin(a) * down[0], std::cos(a) * strike[1] + std::sin(a) * down[1],
                           std::cos(a) * strike[2] + std::sin(a) * down[2]};
    // The ends are horizontal: keep the strike end that was asked for, not its opposite.
    if (i == 0 || i == steps) pts.push_back({v[0], v[1]});
    else pts.push_back(project_vector(v));
  }
  return pts;
}

stress::Vec slip_direction(const EchoDatum& d) {
  stress::Vec s = stress::line_vector(d.slip_trend, d.slip_plunge);
  const double turn = std::sin((d.slip_trend - d.dip_direction) * deg);  // > 0: slip trend clockwise of dip direction
  bool reverse = false;
  switch (std::toupper(static_cast<unsigned char>(d.sense))) {
    case 'R': reverse = true; break;
    case 'D': reverse = turn < 0; break;
    case 'S': reverse = turn > 0; break;
    default: break;
  }
  if (reverse) for (double& c : s) c = -c;
  return s;
}

SlipArrow slip_arrow(const EchoDatum& d) {
  const stress::Vec s = slip_direction(d);
  SlipArrow a;
  a.at = project_vector(s);
  const double h = std::hypot(s[0], s[1]);
  if (h < 1e-9) {
    a.has_direction = false;
  } else {
    a.dir = {s[0] / h, s[1] / h};
  }
  return a;
}

std::array<double, 3> ratio_colour(double phi) {
  // A perceptually ordered ramp (dark blue, teal, green, yellow) that survives grey printing.
  static const std::array<std::array<double, 3>, 5> stops = {{{0.27, 0.00, 0.33},
                                                              {0.23, 0.32, 0.55},
                                                              {0.13, 0.57, 0.55},
                                                              {0.37, 0.79, 0.38},
                                                              {0.99, 0.91, 0.14}}};
  const double t = std::clamp(std::isfinite(phi) ? phi : 0.0, 0.0, 1.0) * (stops.size() - 1);
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(t), stops.size() - 2);
  const double f = t - static_cast<double>(i);
  std::array<double, 3> c;
  for (int k = 0; k < 3; ++k) c[k] = stops[i][k] + f * (stops[i + 1][k] - stops[i][k]);
  return c;
}

double symbol_radius(long long hits, long long max_hits, double r_min, double r_max) {
  if (max_hits <= 0 || hits <= 0) return r_min;
  const double f = std::sqrt(std::min(1.0, static_cast<double>(hits) / static_cast<double>(max_hits)));
  return r_min + (r_max - r_min) * f;
}

}  // namespace zak::report
