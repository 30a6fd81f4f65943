#pragma once
// File names as the project file and pref.txt give them, and as the console
// and the results file show them.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// A file name as a message shows it: as it stands, or quoted (and escaped)
// when it is empty, begins or ends with a blank, holds control characters or
// holds a byte-order mark (shown as \xef\xbb\xbf).
std::string shown_name(const std::filesystem::path& path);

// Whether both name one existing file: the same device and inode, links
// followed (so a link to a file, and a hard link, are that file).
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether two files a program writes would be one: the same existing file,
// or the same name once made absolute (links followed as far as they exist).
bool same_destination(const std::filesystem::path& a, const std::filesystem::path& b);

// A file a program reads or writes, as its messages name it.
struct NamedFile {
  std::string what;  // "the data file"
  std::filesystem::path path;
};

// Refuses, before anything is written, an output that is one of the
// program's inputs: a diagnostic naming both. An output that does not exist
// yet is none of them.
void refuse_output_over_inputs(const NamedFile& output, const std::vector<NamedFile>& inputs);

// The file name with extension of a path made absolute against the current
// directory; empty for an empty path.
std::string path_file_name(const std::filesystem::path& path);

}  // namespace zak
