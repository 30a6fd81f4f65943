#pragma once
// Whole numbers as a command line or the environment gives them.
#include <optional>
#include <string_view>

namespace zak {

// The whole text as a number from `lo` to `hi`: an optional sign and decimal
// digits, nothing before or after them; nullopt otherwise.
std::optional<long long> argument_number(std::string_view text, long long lo, long long hi);

}  // namespace zak
