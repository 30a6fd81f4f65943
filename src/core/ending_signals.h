#pragma once
// The signals that end a program where nothing handles them are taken by its
// main thread alone. The kernel hands a signal sent to the process to any
// thread that does not block it; the file writer's handler can stop a write
// before the rename only on the thread that writes, and the programs write
// their files on the main thread. Every other thread blocks these signals.
#include <csignal>

namespace zak {

inline constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// Blocks the ending signals on the calling thread unless it is the main
// thread: the first statement of every thread the programs run, an OpenMP
// team's or one of their own. Cheap after the first call on a thread (a
// team's threads live on between regions).
void leave_ending_signals_to_the_main_thread();

// Blocks the ending signals on the calling thread while it lives, so that the
// threads a library starts meanwhile (MPI's) inherit the block.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace zak
