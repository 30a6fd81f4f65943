#pragma once
// The validation pass and the file access shared by both data readers.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/paths.h"
#include "textio/free_format.h"
#include "textio/text_file.h"
#include "textio/text_out.h"

namespace zak {

// A data file as its reader's messages name it.
struct RecordFile {
  std::string_view routine;  // the name the job's report shows
  std::string name;          // the file, for standard error
  const char* record;        // "datum", "mechanism"
  const char* records;       // "data", "mechanisms"
  const char* expected;      // what one record holds
};

// Counts the records of the file, stopping the job at the first one that
// cannot be read or that `refused` refuses (it gives the reason, or an empty
// text), as "Invalid data at line number" with the record's number, and
// beyond `max` records ("Too many data"). Blank lines at the end are not a
// record. The note of each failure names the file's own line.
template <class Refused>
int count_valid_records(const RecordFile& f, FreeFormatReader& in, const std::vector<ItemSpec>& record, int max,
                        Refused refused) {
  std::vector<Value> v;
  int n = 0;
  auto invalid = [&](std::size_t line, const std::string& why) {
    std::string note = f.name + ":" + std::to_string(line + 1) + ": " + f.record + " " + std::to_string(n + 1) + ": " + why;
    if (n == 0 && in.line_count() > 0 && starts_with_byte_order_mark({in.line(0)}))
      note = f.name + " " + byte_order_mark_note;
    return Error::in(f.routine, "Invalid data at line number", n + 1).with_note(std::move(note));
  };
  while (!in.only_blank_lines_left()) {
    switch (in.read_group(record, v)) {
      case ReadStatus::ok: break;
      case ReadStatus::bad_value:
        throw invalid(in.failed_line(), shown_text(in.failed_text()) + " cannot be read; expected " + f.expected);
      case ReadStatus::end_of_file:
        throw invalid(in.group_line(), std::string("the file ends inside it; expected ") + f.expected);
    }
    if (const std::string why = refused(v); !why.empty()) throw invalid(in.value_lines().back(), why);
    if (n == max)
      throw Error::in(f.routine, "Too many data")
          .with_note(f.name + ":" + std::to_string(in.group_line() + 1) + ": more than " + std::to_string(max) + " " +
                     f.records + " (the most a job holds); " + f.record + " " + std::to_string(n + 1) + " starts here");
    ++n;
  }
  in.rewind();
  return n;
}

// The lines of a data file; "Data file not found" when it cannot be opened.
inline std::vector<std::string> data_file_lines(const std::filesystem::path& path, std::string_view routine) {
  std::string why;
  auto lines = read_text_lines(path.native(), &why);
  if (!lines) throw Error::in(routine, "Data file not found").with_note("cannot open the data file " + shown_name(path) + ": " + why);
  return std::move(*lines);
}

}  // namespace zak
