// The film search on Windows: FindFirstFileExW by wide name, hidden and system files skipped.
#include <windows.h>

#include <algorithm>

#include "platform/dir_search.h"
#include "platform/dir_search_names.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

// A file time at its full precision, from all 64 bits of its 100 ns count.
UnixNanos LastWriteTimeOf(const FILETIME& time) {
  return UnixNanosFromWindowsTicks(
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime));
}

DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(WidenUtf8(path).c_str());
}

constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
constexpr DWORD kSkipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

}  // namespace

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& pattern) {
  std::vector<FoundFile> found;
  std::string base = folder;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  // Every name is listed and matched here, so that the match follows our rules (letter case as NTFS
  // orders names, no 8.3 short names) rather than the system's.
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(WidenUtf8(base + "*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // A folder that is not there has no file; one that is there and cannot be read is an error.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
        error == ERROR_INVALID_NAME) {
      return found;
    }
    std::string named = folder.empty() ? "." : folder;
    while (named.size() > 1 && (named.back() == '\\' || named.back() == '/')) named.pop_back();
    throw IoErrorFromWin32(error, named);
  }
  const std::u16string patternKey = NameOrderKey(pattern);
  std::vector<std::pair<std::u16string, FoundFile>> keyed;
  do {
    if ((entry.dwFileAttributes & (kNotAFile | kSkipped)) != 0) continue;
    std::string name = NarrowToUtf8(entry.cFileName);
    // A leading dot hides a file on POSIX; our own temporaries carry one on both.
    if (name.empty() || name[0] == '.') continue;
    std::u16string key = NameOrderKey(name);
    if (!KeysMatch(patternKey, key)) continue;
    keyed.push_back({std::move(key), FoundFile{std::move(name), LastWriteTimeOf(entry.ftLastWriteTime)}});
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  found.reserve(keyed.size());
  for (auto& [key, file] : keyed) found.push_back(std::move(file));
  return found;
}

PathType PathTypeOf(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathType::None;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathType::Folder;
  return (attributes & kNotAFile) == 0 ? PathType::RegularFile : PathType::Other;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAFile) == 0;
}

bool OutputNameTaken(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace vantelor
