#include "tables.h"

#include <algorithm>
#include <cstdio>

namespace zak::report {

namespace {

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

using Row = std::vector<std::string>;

// Right-aligned columns, each as wide as its widest cell, two blanks apart.
std::string aligned(const Row& header, const std::vector<Row>& rows) {
  std::vector<std::size_t> w(header.size());
  for (std::size_t c = 0; c < header.size(); ++c) {
    w[c] = header[c].size();
    for (const Row& r : rows) w[c] = std::max(w[c], r[c].size());
  }
  std::string out;
  auto line = [&](const Row& r) {
    std::string l;
    for (std::size_t c = 0; c < r.size(); ++c) l += (c ? "  " : "") + std::string(w[c] - r[c].size(), ' ') + r[c];
    out += l + "\n";
  };
  line(header);
  for (const Row& r : rows) line(r);
  return out;
}

std::string tsv(const Row& header, const std::vector<Row>& rows) {
  std::string out;
  auto line = [&](const Row& r) {
    for (std::size_t c = 0; c < r.size(); ++c) out += (c ? "\t" : "") + r[c];
    out += "\n";
  };
  line(header);
  for (const Row& r : rows) line(r);
  return out;
}

// One decimal; a trend that rounds to 360 is 0, and rounding residue never shows as -0.0.
std::string trend(double v) {
  std::string s = fmt("%.1f", v);
  return s == "360.0" ? "0.0" : s == "-0.0" ? "0.0" : s;
}
std::string plunge(double v) {
  std::string s = fmt("%.1f", v);
  return s == "-0.0" ? "0.0" : s;
}

void add_axes(Row& r, const AxesView& a, const char* ratio) {
  r.insert(r.end(), {trend(a.s1_trend), plunge(a.s1_plunge), trend(a.s2_trend), plunge(a.s2_plunge),
                     trend(a.s3_trend), plunge(a.s3_plunge)});
  r.push_back(fmt(ratio, a.phi));
}

std::size_t shown(std::size_t n, std::size_t top) { return top == 0 ? n : std::min(n, top); }

struct Tables {
  Row top_header, group_header;
  std::vector<Row> top_rows, group_rows;
};

Tables build(const TableInput& in, bool for_scripts) {
  Tables t;
  const char* ratio = for_scripts ? "%.3f" : "%.2f";
  auto share = [&](double s) { return for_scripts ? fmt("%.4f", s) : fmt("%.1f%%", 100 * s); };
  if (for_scripts) {
    t.top_header = {"rank", "grid_point", "hits", "share", "s1_trend", "s1_plunge", "s2_trend", "s2_plunge",
                    "s3_trend", "s3_plunge", "phi"};
    t.group_header = {"group", "grid_points", "hits", "share", "top_grid_point", "s1_trend", "s1_plunge",
                      "s2_trend", "s2_plunge", "s3_trend", "s3_plunge", "phi", "radius"};
  } else {
    t.top_header = {"rank", "grid point", "hits", "share", "s1 trend", "plunge", "s2 trend", "plunge",
                    "s3 trend", "plunge", "phi"};
    t.group_header = {"group", "points", "hits", "share", "top point", "s1 trend", "plunge", "s2 trend",
                      "plunge", "s3 trend", "plunge", "phi", "radius"};
  }
  const auto& states = *in.states;
  for (std::size_t i = 0; i < shown(states.size(), in.top); ++i) {
    const RankedState& s = states[i];
    Row r = {std::to_string(s.rank), std::to_string(s.grid_point), std::to_string(s.hits), share(s.share)};
    add_axes(r, s.axes, ratio);
    t.top_rows.push_back(r);
  }
  const auto& groups = *in.groups;
  for (std::size_t i = 0; i < shown(groups.size(), in.top); ++i) {
    const Group& g = groups[i];
    Row r = {std::to_string(g.number), std::to_string(g.members.size()), std::to_string(g.hits), share(g.share),
             std::to_string(g.top_grid_point)};
    add_axes(r, g.mean, ratio);
    r.push_back(plunge(g.radius));
    t.group_rows.push_back(r);
  }
  return t;
}

}  // namespace

std::string text_tables(const TableInput& in) {
  const Results& res = *in.results;
  std::int64_t total = 0;
  for (const Hit& h : res.hits) total += h.hits;
  std::string out;
  out += "Hit counts of " + in.results_name + " on the grid " + in.grid_name + " (" + std::to_string(res.n_grid) +
         " grid points)\n";
  out += "Data " + res.data_file + ": " + std::to_string(res.data.size()) + " data, k = " + res.k +
         ", Nrandom = " + res.nrandom + ", function " + res.function + ", misfit threshold " + res.threshold + "\n";
  if (res.hits.empty()) {
    out += "\nNo grid point has any hits: there are no stress states to report.\n";
    return out;
  }
  out += std::to_string(total) + (total == 1 ? " hit on " : " hits on ") + std::to_string(res.hits.size()) +
         (res.hits.size() == 1 ? " grid point\n" : " grid points\n");
  const Tables t = build(in, false);
  out += "\nStress states with the most hits (" + std::to_string(t.top_rows.size()) + " of " +
         std::to_string(in.states->size()) + "; axes by their downward ends, trend/plunge in degrees)\n";
  out += aligned(t.top_header, t.top_rows);
  out += "\nGroups of grid points with hits within " + fmt("%g", in.group_angle) + " degrees of stress distance (" +
         (in.linkage == Linkage::greedy ? "around the most-hit points" : "single linkage") + "; " +
         std::to_string(t.group_rows.size()) + " of " + std::to_string(in.groups->size()) +
         "; axes of the hit-weighted mean tensor, radius = farthest member from it)\n";
  out += aligned(t.group_header, t.group_rows);
  return out;
}

std::string tsv_tables(const TableInput& in) {
  const Tables t = build(in, true);
  return tsv(t.top_header, t.top_rows) + "\n" + tsv(t.group_header, t.group_rows);
}

}  // namespace zak::report
