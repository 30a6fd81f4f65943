#include "core/threads.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <thread>

#include "core/error.h"
#include "textio/argument_number.h"
#include "textio/text_out.h"

namespace zak {

int threads_option(const std::string& value) {
  const auto n = argument_number(value, 1, max_threads);
  if (!n)
    throw Error::diagnostic("--threads needs a whole number from 1 to " + std::to_string(max_threads) + ", not '" +
                            value + "'");
  return static_cast<int>(*n);
}

namespace {

// Every hardware thread, 1 to max_threads.
int hardware_threads() {
  return static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, max_threads));
}

}  // namespace

DefaultThreads default_threads() {
  const int hardware = hardware_threads();
  const char* env = std::getenv("OMP_NUM_THREADS");
  if (!env) return {hardware, {}};
  std::string text(env);
  text = text.substr(0, text.find(','));
  const auto first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  const auto n = argument_number(text, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
  if (n && *n > max_threads)
    return {max_threads, "OMP_NUM_THREADS=" + std::string(env) + " is more than " + std::to_string(max_threads) +
                             " threads: using " + std::to_string(max_threads)};
  if (n && *n >= 1) return {static_cast<int>(*n), {}};
  return {hardware, "OMP_NUM_THREADS=" + shown_text(env) + " is not a number of threads (a whole number from 1 to " +
                        std::to_string(max_threads) + "): using every hardware thread (" + std::to_string(hardware) +
                        ")"};
}

}  // namespace zak
