#pragma once
// Output items for plain and formatted lines. A number that does not fit its
// columns fills them with asterisks.
#include <cstdint>
#include <string>
#include <string_view>

namespace zak {

// Integer right-aligned in `width` columns.
std::string int_item(std::int64_t v, int width);

// Fixed point with one decimal, right-aligned in `width` columns: halves
// away from zero, a leading zero before the point below 1 in magnitude, a
// minus sign for negative values (also when they round to 0.0).
std::string fixed1_item(float v, int width);

// A plain line: one blank followed by its items.
inline std::string plain_line(std::string_view items) { return std::string(1, ' ').append(items); }

// printf-style formatting into a string of whatever length the values need.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The shortest decimal text that reads back as exactly `v` (a finite value),
// as the free-format reader reads numbers: "95.3", "0.1", "1e-05".
std::string shortest_real(float v);

// Input text as a message shows it: in quotes, control characters as escapes,
// cut after `limit` characters ("'3O'", "'a\\tb'", "'xxxx...'").
std::string shown_text(std::string_view text, std::size_t limit = 40);

// Text without its trailing blanks.
std::string_view trim_right(std::string_view s);

}  // namespace zak
