#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <regex>

#include "textio/text_file.h"

namespace zak::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zaktest-XXXXXX").string();
  path_ = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream f(path_ / name, std::ios::binary);
  f << text;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream f(path_ / name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

namespace {
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

RunResult run_program(const std::string& exe, const std::filesystem::path& dir, const std::vector<std::string>& args) {
  TempDir io;
  const auto out = io.path() / "out", err = io.path() / "err";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(127);
    FILE* i = std::freopen("/dev/null", "r", stdin);
    FILE* o = std::freopen(out.c_str(), "w", stdout);
    FILE* e = std::freopen(err.c_str(), "w", stderr);
    (void)i; (void)o; (void)e;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  RunResult r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

RunResult run_zakaran(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return run_program(ZAKARAN_EXE, dir, args);
}

std::string without_stamps(const std::string& results) {
  static const std::regex stamp(R"((Job Start|Job Eend) = \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3})");
  return std::regex_replace(results, stamp, "$1 = <stamp>");
}

std::string without_progress(const std::string& out) {
  static const std::regex record(R"(\r [ 0-9*\-]{10} /[ 0-9*\-]{9})");
  return std::regex_replace(out, record, "");
}

std::vector<std::string> lines_of(const std::string& text) { return split_lines(text); }

}  // namespace zak::test
