#pragma once
// The one way the importer fails: a refused input or output, with the place
// in the input file that is wrong. Thrown where the fault is found; the
// program prints text() and exits with status 1.
#include <string>
#include <string_view>

namespace zak::import {

struct ImportError {
  std::string file;
  int line = 0;    // 1-based; 0 when the file as a whole is meant
  int column = 0;  // 1-based byte column within the line; 0 when the line as a whole is meant
  std::string message;

  // "FILE:LINE:COLUMN: message" (LINE and COLUMN left out when 0).
  std::string text() const;
};

struct TextPosition {
  int line = 1, column = 1;
};

// Line and byte column of `offset` in `text` (lines end at LF; a CR before it
// is part of nothing).
TextPosition position_of(std::string_view text, std::size_t offset);

// The same for many offsets, in linear time while they do not decrease.
class PositionCounter {
 public:
  explicit PositionCounter(std::string_view text) : text_(text) {}
  TextPosition at(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t cursor_ = 0, line_start_ = 0;
  int line_ = 1;
};

}  // namespace zak::import
