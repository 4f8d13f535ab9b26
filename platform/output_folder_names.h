#pragma once

#include <string>

namespace vantelor {

// The names that stand in a run's output folder, read once when the run begins, so that a look-up of a
// name that was not there costs no system call: a run into a new folder makes no lookup that finds
// nothing. A name created later (another process, or this run's own outputs, which never share a name)
// is not seen here: the commits that must not replace refuse it themselves, and the question of `ask`
// looks for itself.
//
// Reads `folder` ("" for the current folder) now, in place of what an earlier read found. A folder
// that cannot be read is not listed, and every name in it may stand.
void ListOutputFolder(const std::string& folder);

// Whether something may stand under `path`: false only when its folder was listed and the listing did
// not have its name (letter case aside, as on Windows). Safe on several threads at once.
bool MayStand(const std::string& path);

}  // namespace vantelor
