#pragma once

#include <cstdio>

namespace vantelor {

// Runs `main` with the command's arguments as UTF-8, after setting up the console: on Windows the
// arguments come from the wide command line (the ANSI ones lose every character outside the code
// page), the console shows UTF-8, standard output and error write bytes unchanged (no "\r" added),
// and the console takes the bar's escape sequences where it can.
int RunWithConsole(int argc, char** argv, int (*main)(int, char**));

// Whether `stream` is a terminal the user types at or watches (on Windows, a console: not NUL, a pipe
// or a file).
bool IsConsole(std::FILE* stream);

// Whether the progress bar may be drawn on `stream`: a console that takes the "\r" and erase-line
// sequences the bar is drawn with.
bool ConsoleShowsBar(std::FILE* stream);

}  // namespace vantelor
