#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantelor {

// What makes a file itself, whatever path leads to it: the device and inode on POSIX, the volume
// serial number and file ID on Windows. Two paths that differ in text (a "." or ".." inside, a linked
// folder, a relative path) lead to the same file exactly when their identities are equal.
struct FileIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t File = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file that `path` leads to, symbolic links followed; none when nothing can be
// reached there (a missing name, a dangling link, a folder that cannot be searched).
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace vantelor
