/*
 * Identifies a file by the device and inode that stat reports, so links are followed to their
 * target.
 */
#include <sys/stat.h>

#include "platform/file_identity.h"

namespace vantelor {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info{};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace vantelor
