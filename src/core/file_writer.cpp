#include "core/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "core/ending_signals.h"
#include "core/error.h"

namespace zak {

namespace {

[[noreturn]] void fail(const std::string& path, std::string reason, bool writing) {
  throw Error::write_failed({path, std::move(reason), writing});
}

bool write_all(int fd, std::string_view text) {
  std::size_t off = 0;
  while (off < text.size()) {
    const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<std::size_t>(n);
  }
  return true;
}

// A device or pipe cannot be replaced: it is written directly. It is opened
// without waiting (a FIFO without a reader fails at once), then written
// with waiting, so that a slow reader gets everything.
void write_in_place(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(path, std::strerror(errno), false);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool ok = write_all(fd, content);
  const int saved = errno;
  if (::close(fd) != 0 || !ok) fail(path, std::strerror(ok ? errno : saved), true);
}

// A signal that ends the program while a temporary file exists would leave
// it behind. While one is written its name and the thread that writes it are
// kept here, where a handler can reach them without allocating or locking.
// On the writing thread the handler removes the file and ends the program as
// the signal would have. On another thread (the main one, while a thread of
// its own writes) it cannot know how far the writer has got, nor whether the
// name is complete yet: it says that the program is ending and waits for the
// writer to remove its file, or to finish renaming it. One write at a time.
std::mutex write_in_progress;
char temporary_name[PATH_MAX + 32];
std::atomic<bool> temporary_named{false};
std::atomic<pid_t> temporary_writer{0};
std::atomic<bool> ending{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "read in a signal handler");

extern "C" void remove_temporary_and_end(int sig) {
  ending.store(true);
  if (temporary_named.load() && temporary_writer.load() != ::gettid()) {
    // A writer held up past ten seconds (a stalled disk) loses its file.
    for (int ms = 0; ms < 10000 && temporary_named.load(); ++ms) {
      const timespec step{0, 1000000};
      ::nanosleep(&step, nullptr);
    }
  }
  if (temporary_named.load()) ::unlink(temporary_name);
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered with its default action once the handler returns
}

// The handler, for the length of one write, for each signal that would end
// the program there (one that is ignored or handled elsewhere is left so).
class EndingSignalsRemoveTemporary {
 public:
  EndingSignalsRemoveTemporary() {
    struct sigaction ours{};
    ours.sa_handler = remove_temporary_and_end;
    sigemptyset(&ours.sa_mask);
    for (int sig : ending_signals) sigaddset(&ours.sa_mask, sig);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      struct sigaction old{};
      installed_[i] = ::sigaction(ending_signals[i], nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
                      old.sa_handler == SIG_DFL && ::sigaction(ending_signals[i], &ours, &saved_[i]) == 0;
    }
  }
  ~EndingSignalsRemoveTemporary() {
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
      if (installed_[i]) ::sigaction(ending_signals[i], &saved_[i], nullptr);
  }
  EndingSignalsRemoveTemporary(const EndingSignalsRemoveTemporary&) = delete;
  EndingSignalsRemoveTemporary& operator=(const EndingSignalsRemoveTemporary&) = delete;

 private:
  struct sigaction saved_[std::size(ending_signals)]{};
  bool installed_[std::size(ending_signals)]{};
};

// The temporary file's name while it exists: named before it is created (the
// name is then one that no file has, or the one being made), forgotten once
// it is renamed or removed.
class TemporaryName {
 public:
  explicit TemporaryName(const std::string& name) {
    temporary_writer.store(::gettid());
    std::memcpy(temporary_name, name.c_str(), name.size() + 1);
    temporary_named.store(true);
  }
  ~TemporaryName() { forget(); }
  char* text() { return temporary_name; }
  void forget() { temporary_named.store(false); }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
};

}  // namespace

void write_file(const std::filesystem::path& target, std::string_view content) {
  std::string path = target.native();
  if (path.empty()) fail(path, "no file name", false);
  // A link is followed: the file it names is the one replaced.
  char resolved[PATH_MAX];
  struct stat lst{};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(path.c_str(), resolved))
    path = resolved;
  struct stat st{};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) fail(path, "is a directory", false);
  if (exists && !S_ISREG(st.st_mode)) return write_in_place(path, content);

  // The temporary file lies in the same directory, so that the rename is
  // atomic; its name is short, whatever the length of the final one.
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (dir.size() > PATH_MAX) fail(path, std::strerror(ENAMETOOLONG), false);
  const std::lock_guard<std::mutex> one_write(write_in_progress);
  const EndingSignalsRemoveTemporary handlers;
  TemporaryName name(dir + ".zakaran-XXXXXX");
  const char* tmp = name.text();
  const int fd = ::mkstemp(name.text());
  if (fd < 0) {
    name.forget();
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    fail(path, std::string("cannot create a file in ").append(folder).append(": ").append(std::strerror(errno)), false);
  }
  // Keep the permissions of the file replaced; a new one gets the usual ones.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  const bool ok = write_all(fd, content) && ::fsync(fd) == 0;
  const int saved = errno;
  if (::close(fd) != 0 || !ok) {
    const int e = ok ? errno : saved;
    ::unlink(tmp);
    name.forget();
    fail(path, std::strerror(e), true);
  }
  // An ending signal taken by another thread meanwhile: the earlier file
  // stays, and that thread ends the program once the temporary is gone.
  if (ending.load()) {
    ::unlink(tmp);
    name.forget();
    for (;;) ::pause();
  }
  if (::rename(tmp, path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp);
    name.forget();
    fail(path, std::string("cannot rename into place: ") + std::strerror(e), false);
  }
}

}  // namespace zak
