/*
 * Lists the regular files of a folder that match a wildcard, and answers questions about single
 * paths, with the POSIX stat calls. FindFiles keeps each name's key beside its file, so one key
 * serves both the match and the final sort. The path questions treat an empty path or a failed
 * stat as nothing being there, while FindFiles throws when it cannot tell.
 */
#include "platform/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/dir_search_names.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// Seconds and nanoseconds of the file's modification time, held to the span of UnixNanos.
UnixNanos LastWriteTimeOf(const struct stat& info) {
  // One second is held back from the largest whole count, so adding the nanoseconds below cannot
  // overflow.
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / kNanosPerSecond - 1;
  const std::int64_t seconds = std::clamp<std::int64_t>(info.st_mtim.tv_sec, -kMaxSeconds, kMaxSeconds);
  return seconds * kNanosPerSecond + info.st_mtim.tv_nsec;
}

}  // namespace

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& pattern) {
  std::vector<FoundFile> found;
  const std::string where = folder.empty() ? "/" : folder;
  DIR* dir = opendir(where.c_str());
  if (dir == nullptr) {
    // A folder that is not there has no file; one that is there and cannot be read is an error.
    if (errno == ENOENT || errno == ENOTDIR) return found;
    // Saved at once, since the string work below may change errno.
    const int err = errno;
    std::string named = where;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    throw IoError::FromErrno(err, false, named);
  }
  const std::u16string patternKey = NameOrderKey(pattern);
  std::string base = folder;
  // An empty folder stands for the root here, so the base becomes "/", matching the "/" opened
  // above.
  if (base.empty() || base.back() != '/') base += '/';

  std::vector<std::pair<std::u16string, FoundFile>> keyed;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::u16string key = NameOrderKey(name);
    if (!KeysMatch(patternKey, key)) continue;
    struct stat info{};
    const std::string path = base + name;
    if (stat(path.c_str(), &info) != 0) {
      const int err = errno;
      // Removed since the folder was read: it is simply not there. Any other failure must not hide a frame.
      struct stat link{};
      // stat follows links and lstat does not: when lstat still finds the name, it is a link whose
      // target is missing, and that is reported. err was saved because lstat may overwrite errno.
      if (err == ENOENT && lstat(path.c_str(), &link) != 0) continue;
      closedir(dir);
      throw IoError::FromErrno(err, false, path);
    }
    if (!S_ISREG(info.st_mode)) continue;
    keyed.push_back({key, FoundFile{name, LastWriteTimeOf(info),
                                    FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}}});
  }
  closedir(dir);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  found.reserve(keyed.size());
  for (auto& [key, file] : keyed) found.push_back(std::move(file));
  return found;
}

PathType PathTypeOf(const std::string& path) {
  struct stat info{};
  // stat follows links, so a link to a folder is a Folder and a dangling link is None.
  if (path.empty() || stat(path.c_str(), &info) != 0) return PathType::None;
  if (S_ISDIR(info.st_mode)) return PathType::Folder;
  return S_ISREG(info.st_mode) ? PathType::RegularFile : PathType::Other;
}

bool FileExists(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool OutputNameTaken(const std::string& path) {
  struct stat info{};
  // lstat looks at the name itself, so even a dangling link takes the name, though FileExists says
  // false for it.
  return !path.empty() && lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vantelor
