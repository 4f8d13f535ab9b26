/*
 * Lists the regular files of a folder that match a prefix and an extension, and answers whether a
 * path is a file or a folder. Names, prefix and extension all pass through OrderKey, so matching
 * and sorting follow the same upper-cased UTF-16 form.
 */
#include "platform/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/text.h"

namespace vantelor {
namespace {

// Names compare by their UTF-16 code units after upper-casing, as NTFS orders them.
std::u16string OrderKey(const std::string& name) {
  std::u16string key;
  for (char32_t c : DecodeUtf8(name)) {
    c = UpperForOrder(c);
    // Characters beyond U+FFFF become a surrogate pair, so they sort before U+E000 to U+FFFF:
    // U+1F600 gives D83D DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      key.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      key.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      key.push_back(static_cast<char16_t>(c));
    }
  }
  return key;
}

// Ignores letter case only because both arguments are already OrderKey results.
bool StartsWithNoCase(const std::u16string& text, const std::u16string& start) {
  return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin());
}

bool EndsWithNoCase(const std::u16string& text, const std::u16string& end) {
  return text.size() >= end.size() && std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()));
}

}  // namespace

bool NameOrderLess(const std::string& a, const std::string& b) { return OrderKey(a) < OrderKey(b); }

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& prefix, const std::string& extension) {
  std::vector<FoundFile> found;
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  // A folder that cannot be opened gives an empty list.
  if (dir == nullptr) return found;
  const std::u16string prefixKey = OrderKey(prefix);
  const std::u16string extensionKey = OrderKey(extension);
  std::string base = folder;
  if (base.empty() || base.back() != '/') base += '/';

  std::vector<std::pair<std::u16string, FoundFile>> keyed;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::u16string key = OrderKey(name);
    // Prefix and extension may not share characters: with "ab" and "bc", the name "abc" has 3
    // units, fewer than 4, and is passed over.
    if (key.size() < prefixKey.size() + extensionKey.size()) continue;
    if (!StartsWithNoCase(key, prefixKey) || !EndsWithNoCase(key, extensionKey)) continue;
    struct stat info{};
    // stat follows symbolic links, so a link to a regular file counts, while a dangling one is
    // skipped.
    if (stat((base + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    keyed.push_back({key, FoundFile{name, static_cast<std::int64_t>(info.st_mtim.tv_sec)}});
  }
  closedir(dir);
  // Sorting on the stored keys avoids building them again for each comparison.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  found.reserve(keyed.size());
  for (auto& [key, file] : keyed) found.push_back(std::move(file));
  return found;
}

// False as well for an empty path or one whose status cannot be read.
bool FileExists(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vantelor
