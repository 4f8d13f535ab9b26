// The signal clean-up on POSIX: a thread of its own waits for the signals with sigwait().
#include "platform/signal_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/temporary_registry.h"

namespace vantelor {
namespace {

sigset_t CleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

[[noreturn]] void WaitAndCleanUp(sigset_t set) {
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  RemoveAllTemporaries();
  // No destructors, no flushing of buffers other threads may be writing: the process ends here.
  _exit(128 + signal);
}

}  // namespace

void StartSignalCleanup() {
  const sigset_t set = CleanupSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(WaitAndCleanUp, set).detach();
}

}  // namespace vantelor
