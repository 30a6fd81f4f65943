#include "axes_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/error.h"

namespace zak::stress {

namespace {
bool to_double(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(v);
}
std::vector<std::string> split(const std::string& text, const std::string& seps) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (seps.find(c) != std::string::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}
}  // namespace

Axes parse_axes(const std::string& text, const std::string& option) {
  const std::string head = option + " '" + text + "'";
  const auto parts = split(text, " \t,");
  if (parts.size() != 5) throw Error::diagnostic(head + " needs five numbers: T1 P1 T3 P3 PHI");
  double v[5];
  for (int i = 0; i < 5; ++i)
    if (!to_double(parts[i], v[i])) throw Error::diagnostic(head + ": '" + parts[i] + "' is not a number");
  const Axes a{v[0], v[1], v[2], v[3], v[4]};
  if (std::fabs(a.s1_plunge) > 90 || std::fabs(a.s3_plunge) > 90) throw Error::diagnostic(head + ": a plunge lies outside -90..90 degrees");
  if (a.phi < 0 || a.phi > 1) throw Error::diagnostic(head + ": the stress ratio lies outside 0..1");
  const Vec s1 = line_vector(a.s1_trend, a.s1_plunge), s3 = line_vector(a.s3_trend, a.s3_plunge);
  // sin(0.5 degree): the axes must be at right angles to within half a degree.
  if (std::fabs(s1[0] * s3[0] + s1[1] * s3[1] + s1[2] * s3[2]) > 0.0087265)
    throw Error::diagnostic(head + ": the sigma1 and sigma3 axes are not at right angles");
  return a;
}

}  // namespace zak::stress
