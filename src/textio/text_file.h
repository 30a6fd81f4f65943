#pragma once
// Whole text files as lines: CRLF and LF line ends alike.
#include <optional>
#include <string>
#include <vector>

namespace zak {

// Splits text into lines; a CR before LF (and a final CR) is dropped.
std::vector<std::string> split_lines(std::string_view text);

// Reads a file that must exist. On failure returns nullopt and sets `why`
// to a short reason. Directories and FIFOs are refused rather than hung on.
std::optional<std::vector<std::string>> read_text_lines(const std::string& path, std::string* why);

bool file_exists(const std::string& path);

}  // namespace zak
