#include "app/entry.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "app/project_file.h"
#include "core/error.h"
#include "core/fp_mode.h"
#include "core/paths.h"
#include "core/version.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

namespace {

constexpr const char* usage =
    "Usage: zakaran [--threads N] [PROJECT_FILE]\n"
    "\n"
    "Runs the job that PROJECT_FILE describes (default: project.txt in the\n"
    "current directory). pref.txt and zak_array.txt are read from the current\n"
    "directory.\n"
    "\n"
    "Options:\n"
    "  --threads N   worker threads for the table fill and the search\n"
    "                (default: OMP_NUM_THREADS, else every hardware thread)\n"
    "  --help        show this text and exit\n"
    "  --version     show the version and exit\n";

void banner(Console& c) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
  const std::string stars = std::string("  ").append(73, '*');
  const std::string empty = std::string("  *").append(71, ' ').append(1, '*');
  auto boxed = [](const std::string& text) {
    std::string s = "  *   " + text;
    s.resize(74, ' ');
    return s + "*";
  };
  c.plain("");
  c.plain(stars);
  c.plain(empty);
  c.plain(boxed("Zakaran"));
  c.plain(empty);
  c.plain(boxed(std::string("Main Processor, Version ").append(program_version)));
  c.plain(empty);
  c.plain(empty);
  c.plain(stars);
  c.plain("");
}

int default_threads() {
  if (const char* env = std::getenv("OMP_NUM_THREADS")) {
    const int n = std::atoi(env);
    if (n > 0) return n;
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? static_cast<int>(hw) : 1;
}

void wait_for_enter() {
  if (!::isatty(STDIN_FILENO)) return;  // batch runs must never hang here
  std::string line;
  std::getline(std::cin, line);
}

// The fatal report of a job: the routine, the message with its entry
// number, and the end of the run.
void print_fatal_report(Console& console, const Error& e) {
  console.plain("");
  console.plain(std::string("  Error in the subprogram ").append(trim_right(e.routine)));
  std::string detail = std::string("  ").append(trim_right(e.message));
  if (e.line) detail += int_item(*e.line, 10);
  console.exact("");
  console.exact(trim_right(detail));
  console.exact("  Execution terminated.");
  console.exact("  Press ENTER to close this window.");
  console.flush();
}

// Every failure ends here: its console lines, then the job's report or the
// one-line diagnostic. The job and its tables are gone by now, so a report
// that waits for ENTER holds no memory.
int report_failure(Console& console, std::ostream& err, const Error& e) {
  for (const std::string& line : e.console_lines) console.plain(line);
  if (e.is_report()) {
    print_fatal_report(console, e);
    wait_for_enter();
    return 1;
  }
  console.flush();
  if (!e.message.empty()) err << "zakaran: " << e.message << "\n";
  return 1;
}

int run(int argc, char** argv, Console& console, std::ostream& out) {
  // Options that users expect; they come before the project file.
  std::vector<std::string> args(argv + 1, argv + argc);
  int threads = default_threads();
  std::size_t first = 0;
  while (first < args.size()) {
    const std::string& a = args[first];
    if (a == "--help" || a == "-h") {
      out << usage;
      return 0;
    }
    if (a == "--version") {
      out << "zakaran " << program_version << "\n";
      return 0;
    }
    std::string value;
    if (a == "--threads" && first + 1 < args.size()) {
      value = args[first + 1];
      first += 2;
    } else if (a.rfind("--threads=", 0) == 0) {
      value = a.substr(10);
      first += 1;
    } else {
      break;
    }
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < 1 || n > 4096)
      throw Error::diagnostic("--threads needs a whole number from 1 to 4096, not '" + value + "'");
    threads = static_cast<int>(n);
  }

  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) == nullptr || std::string(cwd).size() > 260)
    throw Error::refusal()
        .with_console_line("*** Could'nt get home directory ***")
        .with_console_line("***     Execution terminated    ***");
  const std::string home = cwd;

  banner(console);

  std::size_t command_line = 0;
  for (int i = 0; i < argc; ++i) command_line += std::string(argv[i]).size() + (i > 0 ? 1 : 0);
  if (command_line > 1000) throw Error::refusal().with_console_line("*** Error ***   invalid arguments" + int_item(-1, 12));

  std::string project = "project.txt";
  if (first < args.size()) {
    project = args[first].substr(0, path_width);
    if (!file_exists(std::string(trim_right(project))))
      throw Error::refusal().with_console_line("*** Error ***   project file not found");
  }
  const Project p = read_project_file(project);

  console.plain("  DataFile = " + path_file_name(p.data_file));
  console.plain("  SaveFile = " + path_file_name(p.save_file));
  console.plain("  k        = " + int_item(p.k, 5));
  if (p.random_count >= 1) {
    console.plain("  Nrandom  = " + int_item(p.random_count, 12));
    if (p.clock_seed) console.plain("  Initialize random number generator with date and time.");
  }
  console.plain("");

  run_job(p, home, threads, console);
  console.flush();
  return 0;
}

}  // namespace

int run_program(int argc, char** argv, std::ostream& out, std::ostream& err) {
  set_flush_to_zero();
  Console console(out);
  try {
    return run(argc, argv, console, out);
  } catch (const Error& e) {
    return report_failure(console, err, e);
  } catch (const std::bad_alloc&) {
    console.flush();
    err << "zakaran: out of memory\n";
    return 1;
  }
}

}  // namespace zak
