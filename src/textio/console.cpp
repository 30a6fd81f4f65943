#include "textio/console.h"

namespace zak {

void Console::plain(std::string_view text) {
  out_ << ' ' << text << '\n';
}

void Console::exact(std::string_view text) { out_ << text << '\n'; }

void Console::progress(std::string_view record) {
  out_ << '\r' << record << std::flush;
  progress_open_ = true;
}

void Console::end_progress() {
  if (progress_open_) out_ << '\n';
  progress_open_ = false;
  out_.flush();
}

void Console::flush() { out_.flush(); }

}  // namespace zak
