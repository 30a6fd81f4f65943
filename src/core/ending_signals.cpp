#include "core/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

namespace zak {

namespace {

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : ending_signals) sigaddset(&set, sig);
  return set;
}

}  // namespace

void leave_ending_signals_to_the_main_thread() {
  thread_local bool left = false;
  if (left) return;
  left = true;
  if (::gettid() == ::getpid()) return;
  const sigset_t set = ending_set();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  const sigset_t set = ending_set();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zak
