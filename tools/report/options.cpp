#include "options.h"

#include <charconv>
#include <cmath>

#include "report_error.h"

namespace zak::report {

const char* const usage =
    "usage: zakaran-report RESULTS [--grid GRIDFILE] [--format text|tsv] [--top N]\n"
    "                      [--group-angle DEG] [--linkage greedy|single] [-o FIGURE]\n"
    "  RESULTS           results file of a job\n"
    "  --grid GRIDFILE   grid points file (default: the name the results file gives,\n"
    "                    looked for beside the results file, then in the current directory)\n"
    "  --format F        text (aligned tables, default) or tsv (tab-separated, for scripts)\n"
    "  --top N           rows of each table (default 10; 0 for all)\n"
    "  --group-angle DEG grid points with hits within DEG degrees of angular stress\n"
    "                    distance form a group (default 20)\n"
    "  --linkage L       greedy (groups around the most-hit points, default) or single\n"
    "  -o FIGURE         write the stereonet figure: SVG, or PNG / PDF by the name's ending\n"
    "  --png-scale F     pixels per point of a PNG figure (default 1.6: 1440 x 800 pixels)\n";

namespace {

std::size_t to_count(const std::string& opt, const std::string& v) {
  std::size_t n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || ec != std::errc() || p != v.data() + v.size())
    throw ReportError(opt + ": expected a whole number, not \"" + v + "\"");
  return n;
}

double to_angle(const std::string& opt, const std::string& v) {
  double d = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d) || d < 0 || d > 180)
    throw ReportError(opt + ": expected an angle from 0 to 180 degrees, not \"" + v + "\"");
  return d;
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  bool have_results = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw ReportError(a + ": needs a value");
      return args[++i];
    };
    if (a == "-h" || a == "--help") o.help = true;
    else if (a == "--grid") o.grid = value();
    else if (a == "-o" || a == "--output") o.figure = value();
    else if (a == "--top") o.top = to_count(a, value());
    else if (a == "--group-angle") o.group_angle = to_angle(a, value());
    else if (a == "--png-scale") {
      const std::string& v = value();
      double f = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !(f >= 0.25 && f <= 8))
        throw ReportError("--png-scale: expected a factor from 0.25 to 8, not \"" + v + "\"");
      o.png_scale = f;
    } else if (a == "--format") {
      const std::string& v = value();
      if (v == "text") o.tsv = false;
      else if (v == "tsv") o.tsv = true;
      else throw ReportError("--format: expected text or tsv, not \"" + v + "\"");
    } else if (a == "--linkage") {
      const std::string& v = value();
      if (v == "greedy") o.linkage = Linkage::greedy;
      else if (v == "single") o.linkage = Linkage::single;
      else throw ReportError("--linkage: expected greedy or single, not \"" + v + "\"");
    } else if (a.size() > 1 && a[0] == '-') {
      throw ReportError(a + ": unknown option");
    } else if (!have_results) {
      o.results = a;
      have_results = true;
    } else {
      throw ReportError(a + ": only one results file can be reported on");
    }
  }
  if (!have_results && !o.help) throw ReportError("no results file named");
  return o;
}

}  // namespace zak::report
