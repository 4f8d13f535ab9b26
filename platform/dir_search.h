#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/file_identity.h"

namespace vantelor {

struct FoundFile {
  std::string Name;                 // without its folder
  // The last-write time at the file system's precision (nanoseconds on Linux, 100 ns on Windows, where
  // UnixNanosFromWindowsTicks converts a FILETIME), not rounded.
  UnixNanos LastWriteTime = 0;
  // The file's identity, where the search's look-up of it gave one (POSIX: that look-up is the one that
  // took its time); none on Windows, whose folder search gives no file IDs.
  std::optional<FileIdentity> Identity = std::nullopt;
};

// The files of `folder` whose names match the wildcard `pattern` ("*" any run, "?" one character)
// without regard to letter case: regular files only, hidden files (a leading ".") skipped. They come in
// the order in which Windows lists an NTFS folder: by name, letter case ignored. A folder that does not
// exist gives no file; one that cannot be read, or a matching name whose status cannot be read, raises
// IoError naming it.
std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& pattern);

// Whether `name` matches the wildcard `pattern`, letter case ignored.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Whether `a` sorts before `b` in that order.
bool NameOrderLess(const std::string& a, const std::string& b);

// What stands under a path, symbolic links followed: nothing, a folder, a regular file, or something
// else (a FIFO, a device, a socket) that a film must not be read from.
enum class PathType { None, Folder, RegularFile, Other };
PathType PathTypeOf(const std::string& path);

bool FileExists(const std::string& path);    // a regular file, not a folder
bool FolderExists(const std::string& path);
// Whether anything but a folder stands under `path`, a dangling symbolic link included: a name an output
// must not take without asking. (A folder is refused when the file is created.)
bool OutputNameTaken(const std::string& path);

// The separator that ends a folder path on this platform.
constexpr char kPathSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

}  // namespace vantelor
