#pragma once
// Fixed-field input: one record per line, read from its first column.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zak {

// The first `width` characters of the line, blank-padded to `width`.
std::string text_field(std::string_view line, std::size_t width);

// An integer in the first `width` columns. Blanks anywhere are ignored, an
// all-blank field is 0, one sign may lead; any other character, or a value
// outside [lo, hi], makes the field unreadable (nullopt).
std::optional<std::int64_t> integer_field(std::string_view line, std::size_t width,
                                          std::int64_t lo, std::int64_t hi);

}  // namespace zak
