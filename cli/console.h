#pragma once

#include <cstdio>

namespace vantelor {

// Runs `main` with the command's arguments as UTF-8, after setting up the console. On Windows the
// arguments come from the wide command line (the ANSI ones lose every character outside the code
// page); standard output and error write bytes unchanged (no "\r" added), and reach a console as
// whole UTF-16 lines, its code page untouched, and a pipe as they are; a write that fails there (the
// reader gone) ends the command silently with 141, as SIGPIPE does on POSIX (cli/console_pipe.h).
// Started with no arguments in a console of its own (from Explorer), the command says what it is and
// waits for a key instead.
int RunWithConsole(int argc, char** argv, int (*main)(int, char**));

// Whether `stream` is a terminal the user types at or watches (on Windows, a console: not NUL, a pipe
// or a file).
bool IsConsole(std::FILE* stream);

// Whether the progress bar may be drawn on `stream`: a console that takes the "\r" and erase-line
// sequences the bar is drawn with.
bool ConsoleShowsBar(std::FILE* stream);

}  // namespace vantelor
