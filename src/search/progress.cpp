#include "search/progress.h"

#include <chrono>

#include "textio/text_out.h"

namespace zak {

std::string progress_record(std::int32_t count, std::int32_t total) {
  std::string r(1, ' ');
  r += int_item(count, 10);
  r += " /";
  r += int_item(total, 9);
  return r;
}

void ProgressDisplay::header() { console_.plain("  *      Main Loop      *"); }

void ProgressTicker::maybe(std::int64_t count, std::int32_t total) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  std::int64_t last = last_ms_.load(std::memory_order_relaxed);
  if (ms - last < 250) return;
  if (!last_ms_.compare_exchange_strong(last, ms)) return;
  const std::int64_t shown = count / interval_ * interval_;
  std::lock_guard<std::mutex> lock(mutex_);
  if (shown > shown_) {
    shown_ = shown;
    display_.record(static_cast<std::int32_t>(shown), total);
  }
}

}  // namespace zak
