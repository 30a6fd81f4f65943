#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "textio/console.h"

namespace zak {

// The progress record: a blank, the count in 10 columns, " /", the total in 9.
std::string progress_record(std::int32_t count, std::int32_t total);

// A caller's view of a search's progress: the subsets accounted for so far
// and the total, as the progress records show them. Called from any thread,
// never from two at once; it must be quick (it runs inside the search).
using SearchProgress = std::function<void(std::int64_t done, std::int64_t total)>;

class ProgressDisplay {
 public:
  // `hook`, when not null, sees every record the console gets.
  explicit ProgressDisplay(Console& c, const SearchProgress* hook = nullptr) : console_(c), hook_(hook) {}
  void header();                 // the "Main Loop" line
  void open() {}                 // records go to the console line from here on
  void record(std::int32_t count, std::int32_t total) {
    console_.progress(progress_record(count, total));
    if (hook_ && *hook_) (*hook_)(count, total);
  }
  void close() { console_.end_progress(); }

 private:
  Console& console_;
  const SearchProgress* hook_;
};

// Writes a progress record at most a few times a second, from any thread.
// It shows the last multiple of the interval reached, as one thread would
// (so a job smaller than the interval shows none), and counts only grow.
class ProgressTicker {
 public:
  ProgressTicker(ProgressDisplay& d, std::int64_t interval) : display_(d), interval_(interval) {}
  void maybe(std::int64_t count, std::int32_t total);

 private:
  ProgressDisplay& display_;
  const std::int64_t interval_;
  std::atomic<std::int64_t> last_ms_{0};
  std::mutex mutex_;
  std::int64_t shown_ = 0;
};

}  // namespace zak
