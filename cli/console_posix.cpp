/*
 * Calls the command directly with its arguments unchanged, and counts a stream as a console when
 * isatty does.
 */
#include <unistd.h>

#include "cli/console.h"

namespace vantelor {

int RunWithConsole(int argc, char** argv, int (*main)(int, char**)) { return main(argc, argv); }

bool IsConsole(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool ConsoleShowsBar(std::FILE* stream) { return IsConsole(stream); }

}  // namespace vantelor
