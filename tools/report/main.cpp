// zakaran-report: the stress states a job's hit counts point to, the data
// each explains and how certain they are, as tables, JSON and stereonet
// figures.
#include <iostream>

#include "core/error.h"
#include "core/fp_mode.h"
#include "core/version.h"
#include "options.h"
#include "report_job.h"

using namespace zak::report;

namespace {

int run(const std::vector<std::string>& args) {
  Options o;
  try {
    o = parse_options(args);
  } catch (const zak::Error& e) {
    throw zak::Error::diagnostic(std::string(e.what()) + " (see --help)");
  }
  if (o.help) {
    std::cout << usage;
    return 0;
  }
  if (o.version) {
    std::cout << "zakaran-report " << zak::program_version << "\n";
    return 0;
  }
  zak::set_flush_to_zero();  // the processor's floating-point mode, for its misfits
  JobReport r = analyse_job(o);
  if (o.split) write_state_files(r, o, *o.split);
  // The figure first: a failure there leaves no tables half-used by a script.
  if (o.figure) write_report_figure(r, o, *o.figure);
  std::cout << report_tables(r, o);
  std::cout.flush();
  if (!std::cout) throw zak::Error::diagnostic("standard output: write failed");
  for (const std::string& n : r.notes) std::cerr << "zakaran-report: " << n << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const zak::Error& e) {
    std::cerr << "zakaran-report: " << e.what() << "\n";
  } catch (const std::exception& e) { std::cerr << "zakaran-report: " << e.what() << "\n"; }
  return 1;
}
