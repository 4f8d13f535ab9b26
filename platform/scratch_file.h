#pragma once

#include <cstdio>

namespace vantelor {

// An unnamed scratch file for data that would not fit in memory: open for reading and writing in
// binary mode, removed when it is closed (fclose), even after a crash where the system allows it.
// Throws IoError when none can be made.
std::FILE* OpenScratchFile();

}  // namespace vantelor
