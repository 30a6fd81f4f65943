// The preferences reader, on a pref.txt written into a private directory.
#include <unistd.h>

#include <fstream>

#include "core/error.h"
#include "app/pref_file.h"
#include "fuzz_support.h"

using namespace zak;

namespace {
std::string home;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/zakfuzz-pref-XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  home = tmpl;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream f(home + "/pref.txt", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fuzz::FuzzJob fj;
  fj.job.settings.home_directory = home;
  fj.job.settings.home_directory.resize(path_width, ' ');
  try {
    read_pref_file(fj.job);
    fuzz::check(fj.job.settings.grid_file_path.size() == path_width, "grid path width");
    fuzz::check(fj.job.settings.neighbour_file_path.size() == path_width, "neighbour path width");
  } catch (const Error& e) {
    fuzz::check(e.routine == "read_pref_file", "routine", e.routine);
    fuzz::check(fuzz::one_of(e.message, {"Invalid pref file [1]", "Invalid pref file [2]", "Invalid pref file [3]",
                                         "Invalid pref file [4]"}),
                "message", e.message);
    fuzz::check(!e.line, "no line number");
  }
  return 0;
}
