#pragma once
#include <cstdint>
#include <string>

#include "textio/console.h"

namespace zak {

// The progress record: a blank, the count in 10 columns, " /", the total in 9.
std::string progress_record(std::int32_t count, std::int32_t total);

class ProgressDisplay {
 public:
  explicit ProgressDisplay(Console& c) : console_(c) {}
  void header();                 // the "Main Loop" line
  void open() {}                 // records go to the console line from here on
  void record(std::int32_t count, std::int32_t total) { console_.progress(progress_record(count, total)); }
  void close() { console_.end_progress(); }

 private:
  Console& console_;
};

}  // namespace zak
