#pragma once
// The neighbour file: the number of grid points, then per grid point its
// number of neighbours and their numbers (from 1), one value per line.
// Written by the grid tool beside its grid points file. The processor itself
// reads no neighbour file; this reader is what the grid tool's tests check
// the written file with, and it is fuzzed like the other readers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "textio/console.h"

namespace zak {

struct NeighbourLists {
  std::int32_t count = 0;                          // as line 1 gives it
  std::vector<std::vector<std::int32_t>> lists;    // lists[i - 1]: the neighbours of grid point i, in file order
  std::int32_t line_counter = 0;                   // lines read, for the memory-error message
};

// Reads the lists, showing its progress every 3000 grid points on `console`.
// A value that is not an integer, or a file that ends early, is a diagnostic
// naming `file`; a count beyond memory shows the reader's two console lines.
NeighbourLists read_neighbour_file(const std::filesystem::path& path, Console& console);
NeighbourLists read_neighbour_lines(std::vector<std::string> lines, const std::string& file, Console& console);

// The file of the given lists (neighbour numbers from 1); every grid point
// needs at least one neighbour, since a reader always takes a first one.
std::string neighbour_file_text(const std::vector<std::vector<std::int32_t>>& lists);

}  // namespace zak
