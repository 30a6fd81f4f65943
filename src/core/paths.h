#pragma once
// File names as the project file and pref.txt give them, and as the console
// and the results file show them.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zak {

inline constexpr char path_separator = '/';

// The width of a file name field in the project file and pref.txt: a name is
// cut to it, its trailing blanks do not count, its leading blanks do.
inline constexpr std::size_t path_width = 300;

// The file named by a name field: its first 300 characters without trailing blanks.
std::filesystem::path field_path(std::string_view field);

// A name as a name field holds it when the programs write one; a name the
// field could not hold (empty, longer than it, ending in a blank, or with a
// line break) is a diagnostic that says `what` it is.
std::string name_field(const std::filesystem::path& name, const char* what);

// A file in the home directory: the home directory without trailing blanks,
// one separator and the name without trailing blanks, cut to 300 characters
// (and again without trailing blanks). An absolute name is taken as it stands.
std::filesystem::path home_file(std::string_view home_directory, std::string_view name);

// The file name with extension of a path made absolute against the current
// directory; empty for an empty path.
std::string path_file_name(const std::filesystem::path& path);

}  // namespace zak
