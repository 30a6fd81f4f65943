#include "results/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/paths.h"
#include "textio/text_out.h"

namespace zak {

std::string format_stamp(const Stamp& s) {
  return s.date.substr(0, 4) + "/" + s.date.substr(4, 2) + "/" + s.date.substr(6, 2) + " " +
         s.time.substr(0, 2) + ":" + s.time.substr(2, 2) + ":" + s.time.substr(4, 6);
}

std::string format_results(const JobResults& r) {
  std::string out;
  auto line = [&](const std::string& l) { out += l; out += '\n'; };
  line(plain_line(int_item(static_cast<std::int64_t>(r.data.size()), 7)));
  for (const FaultDatum& d : r.data)
    line(fixed1_item(d.dip_direction, 5) + fixed1_item(d.dip, 5) + fixed1_item(d.slip_trend, 6) +
         fixed1_item(d.slip_plunge, 5) + " " + std::string(1, d.sense));
  line(plain_line(int_item(r.grid_count, 12)));
  std::int64_t with_hits = 0;
  for (std::uint32_t h : r.hits) with_hits += h != 0;
  line(plain_line(int_item(with_hits, 12)));
  line(path_file_name(r.grid_file));
  for (std::size_t g = 0; g < r.hits.size(); ++g)
    if (r.hits[g] != 0) line(int_item(static_cast<std::int64_t>(g) + 1, 9) + int_item(r.hits[g], 9));
  line("Data = " + r.data_file.native());
  line(" k = " + int_item(r.k, 2));
  line(" Nrandom = " + int_item(r.random_subsets, 12));
  line(plain_line(r.clock_seed ? "Random_Seed()" : "Random_Seed(1)"));
  line("Function = " + std::string(trim_right(r.weight_label)));
  line("QX main ver. 7.0");
  line("misft_threshold     = " + int_item(r.misfit_threshold, 12));
  line("Job Start = " + format_stamp(r.start));
  line("Job Eend = " + format_stamp(r.end));
  return out;
}

namespace {
bool write_all(int fd, const std::string& text) {
  std::size_t off = 0;
  while (off < text.size()) {
    ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

namespace {
[[noreturn]] void write_failed(const std::string& path, int err) {
  throw Error::diagnostic("cannot write the results file " + path + ": " + std::strerror(err));
}
}  // namespace

void save_results(const std::filesystem::path& save_file, const JobResults& r) {
  std::string path = save_file.native();
  if (path.empty()) throw Error::in("ZAK_save_results", "File I/O error");
  // A link is followed: the file it names is the one replaced.
  char resolved[PATH_MAX];
  struct stat lst{};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(path.c_str(), resolved))
    path = resolved;
  struct stat st{};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw Error::in("ZAK_save_results", "File I/O error");
  const std::string text = format_results(r);

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe cannot be replaced: it is written directly.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Error::in("ZAK_save_results", "File I/O error");
    const bool ok = write_all(fd, text);
    const int saved = errno;
    if (::close(fd) != 0 || !ok) write_failed(path, ok ? errno : saved);
    return;
  }

  // The temporary file lies in the same directory, so that the rename is
  // atomic; its name is short, whatever the length of the final one.
  const std::size_t slash = path.rfind('/');
  std::string tmp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".zakaran-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw Error::in("ZAK_save_results", "File I/O error");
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
  const bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  const int saved = errno;
  if (::close(fd) != 0 || !ok) {
    const int e = ok ? errno : saved;
    ::unlink(tmp.c_str());
    write_failed(path, e);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw Error::in("ZAK_save_results", "File I/O error");
  }
}

}  // namespace zak
