#pragma once
// The one way the programs write a file, so that a failure never leaves a
// partial file and an earlier file stays whole until the new one is:
//  - a regular file (or a new one) is written to a temporary file beside it,
//    flushed to disk and renamed over it; the earlier file's mode is kept, a
//    new file gets 0666 less the umask;
//  - a device or a pipe is written in place (/dev/null stays a device, and a
//    full device reports its error);
//  - a symbolic link is followed: the file it names is the one replaced;
//  - a signal that ends the program during the write (SIGHUP, SIGINT,
//    SIGQUIT, SIGTERM, SIGXFSZ, where not ignored or handled) removes the
//    temporary file first, and the earlier file stays; only SIGKILL or a
//    crash of the machine can leave one (.zakaran-XXXXXX beside the file),
//    never mistaken for it. Other threads leave these signals to the main
//    thread (core/ending_signals.h); a write on a thread of its own is
//    stopped before its rename when the main thread takes one.
#include <filesystem>
#include <string_view>

namespace zak {

// Writes `content` as the whole of the file at `path`. Throws
// Error::write_failed naming the path: with `writing` set when the data
// could not be written, unset when the destination could not be used (no
// name, a directory, a folder that is missing or not writable, a device that
// cannot be opened, a rename refused).
void write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace zak
