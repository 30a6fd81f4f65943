#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zak {

inline constexpr char path_separator = '/';

// The width of a file name field in the project file and pref.txt.
inline constexpr std::size_t path_width = 300;

// A file in the home directory: the home directory without trailing blanks,
// one separator and the name without trailing blanks, cut and blank-padded
// to 300 characters. An absolute name is taken as it stands.
std::string compose_home_path(std::string_view home_directory, std::string_view name);

// The file name with extension of a path made absolute against the current
// directory; empty for an empty path.
std::string path_file_name(std::string_view path);

}  // namespace zak
