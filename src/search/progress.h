#pragma once
#include <cstdint>
#include <functional>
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

}  // namespace zak
