#include "search/progress.h"

#include "textio/text_out.h"

namespace zak {

std::string progress_record(std::int32_t count, std::int32_t total) {
  return " " + int_item(count, 10) + " /" + int_item(total, 9);
}

void ProgressDisplay::header() { console_.plain("  *      Main Loop      *"); }

}  // namespace zak
