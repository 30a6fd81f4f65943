#pragma once
// The validation pass and the file access shared by both data readers.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "textio/free_format.h"
#include "textio/text_file.h"

namespace zak {

// Counts the records of the file, stopping the job at the first one that
// cannot be read or that `valid` refuses ("Invalid data at line number" with
// the record's number), and beyond `max` records ("Too many data"). Blank
// lines at the end are not a record.
template <class Valid>
int count_valid_records(std::string_view routine, FreeFormatReader& in, const std::vector<ItemSpec>& record,
                        int max, Valid valid) {
  std::vector<Value> v;
  int n = 0;
  while (!in.only_blank_lines_left()) {
    if (in.read_group(record, v) != ReadStatus::ok || !valid(v))
      throw Error::in(routine, "Invalid data at line number", n + 1);
    if (n == max) throw Error::in(routine, "Too many data");
    ++n;
  }
  in.rewind();
  return n;
}

// The lines of a data file; "Data file not found" when it cannot be opened.
inline std::vector<std::string> data_file_lines(const std::filesystem::path& path, std::string_view routine) {
  auto lines = read_text_lines(path.native(), nullptr);
  if (!lines) throw Error::in(routine, "Data file not found");
  return std::move(*lines);
}

}  // namespace zak
