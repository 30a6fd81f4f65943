// Loaded into a program under test with LD_PRELOAD: when the program syncs
// one of the file writer's temporary files (.zakaran-XXXXXX, its content
// written, not yet renamed into place) it stops itself, so that a test can
// signal it at that very moment. Never part of a program.
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n > 0) {
    target[n] = '\0';
    const char* base = std::strrchr(target, '/');
    if (base && std::strncmp(base + 1, ".zakaran-", 9) == 0) raise(SIGSTOP);
  }
  return real(fd);
}
