#pragma once

#include <string>
#include <vector>

#include "platform/temporary_registry.h"

// The system calls behind the clean-up of stale temporaries, one file per platform.
namespace vantelor {

// The names in `folder` ("" for the current folder); none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Removes the file at `path` when it is a regular file that no process holds locked.
void RemoveIfAbandoned(const std::string& path);

// Removes a temporary, whatever holds it open: through its folder's descriptor when it has one, else by
// its path; async-signal-safe on POSIX. A failure is ignored.
void RemoveFileNow(const TemporaryPlace& place);

}  // namespace vantelor
