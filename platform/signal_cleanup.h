#pragma once

namespace vantelor {

// Makes SIGINT, SIGTERM and SIGHUP remove the temporaries this process has on disk and end it with
// 128 + the signal's number. The signals are blocked in the calling thread, so in every thread it
// starts later, and taken by a thread of their own that waits for them: call it first in main (of the
// batch command and of the window), before any other thread exists. On Windows a console control
// handler does the same for Ctrl+C, Ctrl+Break (130), the console closed (129), log-off and shutdown
// (143).
void StartSignalCleanup();

}  // namespace vantelor
