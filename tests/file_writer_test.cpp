// The one file writer of every program, on each kind of destination.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "core/error.h"
#include "core/file_writer.h"
#include "test_support.h"

namespace zak {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::string content = "the new content\n";

std::optional<FileFault> attempt(const fs::path& path) {
  try {
    write_file(path, content);
  } catch (const Error& e) {
    EXPECT_FALSE(e.is_report());
    EXPECT_TRUE(e.write.has_value()) << e.what();
    EXPECT_EQ(std::string(e.what()), "cannot write " + e.write->path + ": " + e.write->reason);
    return e.write;
  }
  return std::nullopt;
}

mode_t mode_of(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

mode_t usual_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Runs `body` as an unprivileged user when running as root (permissions stop
// nobody else); its exit status.
int as_ordinary_user(const std::function<int()>& body) {
  return test::status_in_child([&] {
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      return 100;
    return body();
  });
}

TEST(FileWriter, EachKindOfDestination) {
  TempDir d;
  const fs::path root = d.path();
  struct Case {
    const char* what;
    std::function<fs::path()> prepare;      // the destination
    std::optional<bool> fails_writing;      // nullopt: written; else the fault's `writing`
    std::function<void(const fs::path&)> check;
  };
  const Case cases[] = {
      {"new file", [&] { return root / "new.txt"; }, std::nullopt,
       [&](const fs::path& p) {
         EXPECT_EQ(d.read("new.txt"), content);
         EXPECT_EQ(mode_of(p), usual_mode());
       }},
      {"existing file of mode 0640",
       [&] {
         d.write("old.txt", "earlier\n");
         fs::permissions(root / "old.txt", fs::perms(0640));
         return root / "old.txt";
       },
       std::nullopt,
       [&](const fs::path& p) {
         EXPECT_EQ(d.read("old.txt"), content);
         EXPECT_EQ(mode_of(p), 0640u);
       }},
      {"symbolic link",
       [&] {
         d.write("target.txt", "earlier\n");
         fs::permissions(root / "target.txt", fs::perms(0600));
         fs::create_symlink("target.txt", root / "link.txt");
         return root / "link.txt";
       },
       std::nullopt,
       [&](const fs::path&) {
         EXPECT_TRUE(fs::is_symlink(root / "link.txt"));  // the link stays, the file it names is written
         EXPECT_EQ(d.read("target.txt"), content);
         EXPECT_EQ(mode_of(root / "target.txt"), 0600u);
       }},
      {"/dev/null", [] { return fs::path("/dev/null"); }, std::nullopt,
       [](const fs::path& p) { EXPECT_TRUE(fs::is_character_file(p)); }},
      {"/dev/full", [] { return fs::path("/dev/full"); }, true,
       [](const fs::path& p) { EXPECT_TRUE(fs::is_character_file(p)); }},
      {"directory",
       [&] {
         d.write("dir/kept.txt", "kept\n");
         return root / "dir";
       },
       false,
       [&](const fs::path& p) {
         EXPECT_TRUE(fs::is_directory(p));
         EXPECT_EQ(d.read("dir/kept.txt"), "kept\n");
         EXPECT_EQ(std::distance(fs::directory_iterator(p), fs::directory_iterator()), 1);
       }},
      {"missing directory", [&] { return root / "missing" / "out.txt"; }, false,
       [&](const fs::path&) { EXPECT_FALSE(fs::exists(root / "missing")); }},
      {"no name", [] { return fs::path(); }, false, [](const fs::path&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = c.prepare();
    const std::optional<FileFault> fault = attempt(p);
    EXPECT_EQ(fault.has_value(), c.fails_writing.has_value()) << (fault ? fault->reason : "");
    if (fault && c.fails_writing) {
      EXPECT_EQ(fault->writing, *c.fails_writing) << fault->reason;
      EXPECT_EQ(fault->path, p.string());
    }
    c.check(p);
    EXPECT_EQ(test::writer_temporaries(root), 0);
  }
  EXPECT_EQ(attempt("/dev/full")->reason, "No space left on device");
  EXPECT_EQ(attempt(root / "dir")->reason, "is a directory");
  EXPECT_EQ(attempt(root / "missing" / "out.txt")->reason.rfind("cannot create a file in " + (root / "missing").string(), 0), 0u);
}

TEST(FileWriter, ReadOnlyDirectoryKeepsTheEarlierFile) {
  TempDir d;
  d.write("ro/out.txt", "earlier\n");
  fs::permissions(d.path(), fs::perms(0755));
  fs::permissions(d.path() / "ro", fs::perms(0555));
  const int status = as_ordinary_user([&] {
    const std::optional<FileFault> f = attempt(d.path() / "ro" / "out.txt");
    return f && !f->writing ? 0 : 3;
  });
  fs::permissions(d.path() / "ro", fs::perms(0755));
  if (status == 100) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d.read("ro/out.txt"), "earlier\n");
  EXPECT_EQ(test::writer_temporaries(d.path() / "ro"), 0);
}

// A pipe is written in place, and all of it reaches a reader that is slower
// than the writer.
TEST(FileWriter, PipeIsWrittenInPlace) {
  TempDir d;
  const fs::path fifo = d.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big(1 << 20, 'x');  // beyond a pipe's buffer
  std::string got;
  std::thread reader([&] { got = test::read_file(fifo); });
  // The reader has the FIFO open before the writer opens it without waiting.
  for (int i = 0; i < 200; ++i) {
    try {
      write_file(fifo, big);
      break;
    } catch (const Error& e) {
      ASSERT_TRUE(e.write && !e.write->writing) << e.what();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  reader.join();
  EXPECT_EQ(got.size(), big.size());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace zak
