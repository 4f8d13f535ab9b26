#pragma once

#include <string>

namespace vantelor {

// What the command does before a run that would write `path`, a name Windows refuses (a device such
// as CON or COM1, or a name with ':'): on Windows it refuses the run, saying why, and returns false;
// elsewhere it warns once that such files cannot be copied to Windows and returns true.
bool AcceptWindowsRefusedName(const std::string& path);

}  // namespace vantelor
