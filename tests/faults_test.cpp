// Faults around the results file, on the real executable: whatever happens,
// an earlier results file at SaveFile is left whole or replaced by a whole
// new one, never by part of one, and the failure is reported.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"

namespace zak {
namespace {

namespace fs = std::filesystem;
using test::fatal_report;
using test::run_zakaran;
using test::TempDir;

const std::string earlier = "an earlier results file\n";

void expect_io_error_report(const test::RunResult& r) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find(fatal_report("ZAK_save_results", "File I/O error")), std::string::npos) << r.out;
}

TEST(Faults, ResultsDirectoryMissing) {
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(6), .save = "missing/out.txt"});
  expect_io_error_report(run_zakaran(d.path(), {"project.txt"}, 60));
  EXPECT_FALSE(d.exists("missing"));
}

TEST(Faults, SaveFileNamesADirectory) {
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(6), .save = "out"});
  d.write("out/kept.txt", earlier);
  expect_io_error_report(run_zakaran(d.path(), {"project.txt"}, 60));
  EXPECT_TRUE(fs::is_directory(d.path() / "out"));
  EXPECT_EQ(d.read("out/kept.txt"), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path() / "out"), fs::directory_iterator()), 1);
}

// Permissions stop nobody who runs as root, so the job then runs as an
// ordinary user through setpriv.
TEST(Faults, ReadOnlyResultsDirectory) {
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(6), .save = "ro/out.txt"});
  d.write("ro/out.txt", earlier);
  fs::permissions(d.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(d.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::vector<std::string> argv = {ZAKARAN_EXE, "project.txt"};
  if (::geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "running as root without setpriv: permissions cannot be tested";
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // The executable must be reachable by that user.
    const auto probe = test::run_command(d.path(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                                      "--clear-groups", "test", "-x", ZAKARAN_EXE}, 10);
    if (probe.status != 0) GTEST_SKIP() << "the executable is not reachable by an unprivileged user";
  }
  const auto r = test::run_command(d.path(), argv, 60);
  fs::permissions(d.path() / "ro", fs::perms::owner_all, fs::perm_options::add);
  expect_io_error_report(r);
  EXPECT_EQ(d.read("ro/out.txt"), earlier);
  EXPECT_EQ(test::writer_temporaries(d.path() / "ro"), 0);
}

// A device is written in place; /dev/full fails every write.
TEST(Faults, DiskFullDevice) {
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(6), .save = "/dev/full"});
  const auto r = run_zakaran(d.path(), {"project.txt"}, 60);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zakaran: cannot write the results file /dev/full: No space left on device\n");
}

// A file-size limit makes writes fail part-way as a full disk does (with
// SIGXFSZ ignored the write returns an error instead of ending the process).
TEST(Faults, WriteFailsPartWayKeepsEarlierResults) {
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(40)});
  d.write("out.txt", earlier);
  const auto r = run_zakaran(d.path(), {"project.txt"}, 60, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  });
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.err, "zakaran: cannot write the results file out.txt: File too large\n");
  EXPECT_EQ(d.read("out.txt"), earlier);
  EXPECT_EQ(test::writer_temporaries(d.path()), 0);
}

// A real full file system: a tiny tmpfs, filled up, in a mount namespace of
// its own so that nothing outside the test sees it.
TEST(Faults, FullFileSystemKeepsEarlierResults) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "mounting a tmpfs needs root and unshare";
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(40), .save = "small/out.txt"});
  fs::create_directory(d.path() / "small");
  const std::string script =
      "mount -t tmpfs -o size=16k tmpfs small || exit 200\n"
      "printf 'an earlier results file\\n' > small/out.txt\n"
      "dd if=/dev/zero of=small/filler bs=1k count=64 2>/dev/null\n"
      "\"$0\" project.txt; s=$?\n"
      "cp small/out.txt after.txt; ls -a small > listing.txt; exit $s\n";
  const auto r = test::run_command(d.path(), {"/usr/bin/unshare", "-m", "sh", "-c", script, ZAKARAN_EXE}, 60);
  if (r.status == 200) GTEST_SKIP() << "tmpfs cannot be mounted here";
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "zakaran: cannot write the results file small/out.txt: No space left on device\n");
  EXPECT_EQ(d.read("after.txt"), earlier);
  EXPECT_EQ(d.read("listing.txt"), ".\n..\nfiller\nout.txt\n");
}

// With SIGXFSZ at its default the process is killed inside the write.
TEST(Faults, KilledInsideTheWriteKeepsEarlierResults) {
  TempDir d;
  // 200 data make a results file of about 5 kB; the console output of a
  // random job stays under 1 kB, so the 2 kB limit ends the process inside
  // the write of the results.
  test::write_job(d, {.data = test::fdt_data(200), .nrandom = 1000});
  d.write("out.txt", earlier);
  const auto r = run_zakaran(d.path(), {"project.txt"}, 60, [] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit rl{2048, 2048};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  });
  EXPECT_EQ(r.status, 128 + SIGXFSZ);
  EXPECT_NE(r.out.find("Main Loop"), std::string::npos) << "ended before the search";
  EXPECT_EQ(d.read("out.txt"), earlier);
  // The signal ended the process inside the write; the writer removed its
  // temporary file on the way out.
  EXPECT_EQ(test::writer_temporaries(d.path()), 0);
}

// SIGKILL at many moments of a job, from the search to the end: the file at
// SaveFile is always the earlier one or the complete new one.
TEST(Faults, KilledAtAnyMomentLeavesEarlierOrCompleteResults) {
  TempDir d;
  test::write_job(d, {.data = test::fdt_data(40)});
  const auto full = run_zakaran(d.path(), {"project.txt"}, 120);
  ASSERT_EQ(full.status, 0) << full.out << full.err;
  const std::string complete = test::without_stamps(d.read("out.txt"));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run_zakaran(d.path(), {"project.txt"}, 120).status, 0);
  const double job_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int earlier_seen = 0, complete_seen = 0;
  for (int i = 0; i < 12; ++i) {
    d.write("out.txt", earlier);
    const double at = job_seconds * (0.3 + 0.07 * i);  // up to past the end of the job
    const auto r = run_zakaran(d.path(), {"project.txt"}, at);
    const std::string now = d.read("out.txt");
    if (now == earlier) {
      ++earlier_seen;
    } else {
      EXPECT_EQ(test::without_stamps(now), complete) << "killed after " << at << " s (status " << r.status << ")";
      ++complete_seen;
    }
  }
  EXPECT_GT(earlier_seen, 0);
  EXPECT_GT(complete_seen + earlier_seen, 0);
}

}  // namespace
}  // namespace zak
