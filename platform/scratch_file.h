#pragma once

#include <cstdio>
#include <string>

namespace vantelor {

// An unnamed scratch file for data that would not fit in memory: open for reading and writing in
// binary mode, removed when it is closed (fclose), even after a crash where the system allows it.
// Throws IoError naming ScratchFolder() when none can be made.
std::FILE* OpenScratchFile();
// The folder that scratch files go into, for the messages of their failures.
std::string ScratchFolder();

}  // namespace vantelor
