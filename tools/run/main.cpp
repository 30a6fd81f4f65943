// zakaran-run: from a data file in a geologist's format to the stress
// states it holds, in one command.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/fp_mode.h"
#include "core/version.h"
#include "job_folder.h"
#include "run_command.h"
#include "run_options.h"
#include "shared_files.h"

int main(int argc, char** argv) {
  using namespace zak;
  // Before any thread: interruptions are taken by the guard's own thread.
  run::InterruptGuard guard;
  try {
    run::RunOptions o;
    try {
      o = run::parse_run_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Error& e) {
      std::fprintf(stderr, "zakaran-run: %s (see --help)\n", e.what());
      return 1;
    }
    if (o.help) {
      std::fputs(run::run_usage, stdout);
      return 0;
    }
    if (o.version) {
      std::printf("zakaran-run %s\n", program_version);
      return 0;
    }
    set_flush_to_zero();  // the processor's floating-point mode, for the job and its report
    run::run_command(o, run::program_folder(argc > 0 ? argv[0] : nullptr), guard, stdout, stderr,
                     ::isatty(STDERR_FILENO) == 1);
    return 0;
  } catch (const Error& e) { std::fprintf(stderr, "zakaran-run: %s\n", e.what()); } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "zakaran-run: out of memory\n");
  } catch (const std::exception& e) { std::fprintf(stderr, "zakaran-run: %s\n", e.what()); }
  return 1;
}
