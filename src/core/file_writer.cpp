#include "core/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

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
  std::string tmp = dir + ".zakaran-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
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
    ::unlink(tmp.c_str());
    fail(path, std::strerror(e), true);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    fail(path, std::string("cannot rename into place: ") + std::strerror(e), false);
  }
}

}  // namespace zak
