#pragma once
// Job folders and time-bounded runs for the robustness tests.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace zak::robust {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Run {
  int status = -1;       // exit status, or 128 + signal
  bool timed_out = false;
  std::string out, err;
};

// Runs argv[0] with argv in `dir`, stdin from /dev/null, and kills it when it
// has not ended after `seconds`: a hang fails the test instead of the suite.
// `before_exec` runs in the child (resource limits, signal dispositions).
inline Run run_bounded(const fs::path& dir, const std::vector<std::string>& argv, double seconds,
                       const std::function<void()>& before_exec = {}) {
  test::TempDir io;
  const auto out = io.path() / "out", err = io.path() / "err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(127);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(out.c_str(), "w", stdout) ||
        !std::freopen(err.c_str(), "w", stderr))
      _exit(127);
    if (before_exec) before_exec();
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  Run r;
  int st = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const pid_t w = ::waitpid(pid, &st, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &st, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

inline Run run_zakaran_bounded(const fs::path& dir, std::vector<std::string> args, double seconds,
                               const std::function<void()>& before_exec = {}) {
  args.insert(args.begin(), ZAKARAN_EXE);
  return run_bounded(dir, args, seconds, before_exec);
}

// The weight function used by these jobs: falls from 200 at 0 degrees to 0 at 40.
inline std::string weights() {
  std::string t;
  for (int k = 0; k <= 180; ++k) t += std::to_string(k < 40 ? 200 - 5 * k : 0) + (k % 20 == 19 ? "\n" : " ");
  return t + "\n'linear 40'\n";
}

inline const char* four_points = "4\n0 90 0 0 0.5\n90 0 0 0 0.5\n45 30 225 60 0.2\n300 10 210 0 1\n";

// n geological data with varied orientations.
inline std::string fdt_data(int n) {
  std::string t;
  t.reserve(static_cast<std::size_t>(n) * 24);
  const char senses[] = "NRDS";
  for (int i = 0; i < n; ++i) {
    const int dd = (i * 37) % 360, dip = 10 + (i * 13) % 80;
    t += std::to_string(dd) + " " + std::to_string(dip) + " " + std::to_string((dd + 90) % 360) + " 0 " +
         senses[i % 4] + "\n";
  }
  return t;
}

// A job folder: project.txt naming data.fdt and `save`, pref.txt, zak_array.txt, grid.txt.
inline void write_job(const test::TempDir& d, const std::string& save, const std::string& data, int nrandom = 0,
                      const std::string& grid = four_points, const std::string& type = "G") {
  d.write("data.fdt", data);
  d.write("project.txt", "data.fdt\n" + save + "\n4\n" + type + "\n" + std::to_string(nrandom) + "\nF\n");
  d.write("pref.txt", "grid.txt\n30\n100000000\nneighbours.txt\n");
  d.write("zak_array.txt", weights());
  d.write("grid.txt", grid);
}

// The lines of a fatal report under `routine` with `message`.
inline std::string fatal_report(const std::string& routine, const std::string& message) {
  return "  Error in the subprogram " + routine + "\n\n" + (message.empty() ? "" : "  " + message) +
         "\n  Execution terminated.\n";
}

}  // namespace zak::robust
