// The signal clean-up on Windows: a console control handler, which the system calls on a thread of
// its own. The codes follow their POSIX counterparts: Ctrl+C and Ctrl+Break end with 130 (SIGINT), the
// console window closed with 129 (SIGHUP, the terminal gone), log-off and shutdown with 143 (SIGTERM).
#include <windows.h>

#include "platform/signal_cleanup.h"
#include "platform/temporary_registry.h"

namespace vantelor {
namespace {

UINT ExitCodeFor(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return 130;
    case CTRL_CLOSE_EVENT: return 129;
    default: return 143;
  }
}

BOOL WINAPI CleanUpAndEnd(DWORD event) {
  RemoveAllTemporaries();
  // No destructors, no flushing of buffers other threads may be writing: the process ends here. Its
  // handles close with it, which completes the removal of temporaries still open.
  ExitProcess(ExitCodeFor(event));
}

}  // namespace

void StartSignalCleanup() { SetConsoleCtrlHandler(CleanUpAndEnd, TRUE); }

}  // namespace vantelor
