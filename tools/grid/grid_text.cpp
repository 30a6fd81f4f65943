/*
 * Formats grid points and neighbour lists as text, each file starting with its number of entries.
 * Point numbers are 0-based in memory and 1-based in the text.
 */
#include "grid_text.h"

#include <cmath>
#include <cstdio>

namespace zak::grid {

namespace {
double trend3(double t) {  // rounded to 3 decimals and kept below 360
  t = std::round(t * 1000.0) / 1000.0;
  // 359.9996 rounds to 360 and is written as 0.000.
  return t >= 360.0 ? t - 360.0 : t;
}
double plain3(double v) {  // no "-0.000"
  v = std::round(v * 1000.0) / 1000.0;
  // -0.0002 rounds to negative zero, which equals 0 and so is replaced by a plain 0.
  return v == 0 ? 0.0 : v;
}
}  // namespace

std::string grid_record(const stress::Axes& a) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%7.3f %6.3f %7.3f %6.3f %6.4f\n", trend3(a.s1_trend), plain3(a.s1_plunge),
                trend3(a.s3_trend), plain3(a.s3_plunge), std::round(a.phi * 10000.0) / 10000.0 + 0.0);
  return buf;
}

std::string grid_file_text(const std::vector<stress::Point5>& points) {
  std::string text = std::to_string(points.size()) + "\n";
  // A record at its set widths takes 37 characters with spaces and newline, so the string need not
  // grow.
  text.reserve(text.size() + points.size() * 38);
  for (const stress::Point5& p : points) text += grid_record(stress::axes_from_tensor(stress::tensor_from_point(p)));
  return text;
}

std::string neighbour_file_text(const std::vector<std::vector<int>>& lists, const std::vector<int>& nearest) {
  std::string text = std::to_string(lists.size()) + "\n";
  for (std::size_t i = 0; i < lists.size(); ++i) {
    // A point without neighbours in range gets its nearest point instead, so nearest needs an
    // entry for it.
    if (lists[i].empty()) {
      text += "1\n" + std::to_string(nearest[i] + 1) + "\n";
      continue;
    }
    text += std::to_string(lists[i].size()) + "\n";
    for (int j : lists[i]) text += std::to_string(j + 1) + "\n";
  }
  return text;
}

}  // namespace zak::grid
