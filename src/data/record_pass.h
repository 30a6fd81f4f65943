#pragma once
// The validation pass shared by both data readers.
#include <string>
#include <vector>

#include "core/error.h"
#include "app/job.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

// Counts the records of the file, stopping the job at the first one that
// cannot be read or that `valid` refuses ("Invalid data at line number" with
// the record's number), and beyond `max` records ("Too many data"). Blank
// lines at the end are not a record.
template <class Valid>
int count_valid_records(Job& job, std::string_view routine, FreeFormatReader& in, const std::vector<ItemSpec>& record, int max, Valid valid) {
  std::vector<Value> v;
  int n = 0;
  while (!in.only_blank_lines_left()) {
    if (in.read_group(record, v) != ReadStatus::ok || !valid(v))
      throw Error::in(routine, "Invalid data at line number", n + 1);
    if (n == max) throw Error::in(routine, "Too many data");
    ++n;
  }
  if (job.has_fault_data) throw Error::in(routine, "Memory allocation error");
  in.rewind();
  return n;
}

// The lines of the job's data file; "Data file not found" when it cannot be opened.
inline std::vector<std::string> data_file_lines(const Job& job, std::string_view routine) {
  auto lines = read_text_lines(std::string(trim_right(job.settings.DataFile)), nullptr);
  if (!lines) throw Error::in(routine, "Data file not found");
  return std::move(*lines);
}

}  // namespace zak
