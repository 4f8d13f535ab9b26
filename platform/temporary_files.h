#pragma once

#include <string>

namespace vantelor {

// Temporaries of an output file NAME are ".PART.XXXXXX.part" in NAME's folder, XXXXXX six lower-case
// hex digits. PART is NAME itself, or, when the temporary's name would pass the longest name a folder
// takes (255 bytes), NAME's first bytes (whole UTF-8 characters), "~" and 8 hex digits of a hash of
// the whole NAME: the same for every run, so that stale ones are still found.
std::string TemporaryNamePart(const std::string& name);

// Whether `entry` (a name without folder) is a temporary of that form; `part` gets its PART.
bool IsTemporaryName(const std::string& entry, std::string& part);

// Removes the temporaries of `name` in `folder` ("" for the current folder) that a process of this
// program left behind when it was killed: those that no live process holds locked (a live one holds
// a lock on its temporary from creation to commit). The folder is read once per process; later calls
// look up what that read found.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name);

}  // namespace vantelor
