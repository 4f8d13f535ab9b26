#pragma once

#include <string>
#include <vector>

// The system calls behind the clean-up of stale temporaries, one file per platform.
namespace vantelor {

// The names in `folder` ("" for the current folder); none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Removes the file at `path` when it is a regular file that no process holds locked.
void RemoveIfAbandoned(const std::string& path);

// Removes the file at `path`, whatever holds it open; async-signal-safe on POSIX. A failure is ignored.
void RemoveFileNow(const std::string& path);

}  // namespace vantelor
