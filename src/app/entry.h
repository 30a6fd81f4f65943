#pragma once
#include <iosfwd>

namespace zak {

// The whole program: start-up, project file, settings echo, the job and the
// report of a fatal error. Returns the exit status.
int run_program(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zak
