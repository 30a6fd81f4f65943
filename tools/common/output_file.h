#pragma once
// Whole-file output for the tools: the text goes to a temporary file beside the
// destination, which is renamed over it only when complete.
#include <string>

namespace zak::stress {

// Returns an empty string on success, otherwise a one-line reason.
std::string write_file_atomically(const std::string& path, const std::string& text);

}  // namespace zak::stress
