#include "platform/output_folder_names.h"

#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/dir_search.h"
#include "platform/dir_search_names.h"
#include "platform/utf8_path.h"

namespace vantelor {
namespace {

// The separators that end a folder in a path: '/' on POSIX, where a name may hold '\'; either on Windows.
constexpr const char* kSeparators = kPathSeparator == '\\' ? "/\\" : "/";

struct Names {
  std::shared_mutex Lock;
  std::unordered_map<std::string, std::unordered_set<std::u16string>> ByFolder;
};

Names& TheNames() {
  static Names* names = new Names;
  return *names;
}

// The folder's key: the path up to its last separator, without it; "" for the current folder.
std::string FolderOf(const std::string& path, std::string& name) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) {
    name = path;
    return "";
  }
  name = path.substr(slash + 1);
  std::size_t end = path.find_last_not_of(kSeparators, slash);
  return end == std::string::npos ? path.substr(0, 1) : path.substr(0, end + 1);
}

std::string KeyOfFolder(const std::string& folder) {
  std::string name;
  return FolderOf(folder.empty() || folder.find_last_of(kSeparators) == folder.size() - 1 ? folder : folder + "/x", name);
}

}  // namespace

void ListOutputFolder(const std::string& folder) {
  const std::string key = KeyOfFolder(folder);
  Names& names = TheNames();
  // "C:" alone names the current folder of drive C, not its root: such a folder is not listed.
  if (!key.empty() && key.back() == ':') {
    const std::unique_lock lock(names.Lock);
    names.ByFolder.erase(key);
    return;
  }
  std::unordered_set<std::u16string> found;
  std::error_code failed;
  std::filesystem::directory_iterator entries(PathFromUtf8(key.empty() ? "." : key), failed);
  for (; !failed && entries != std::filesystem::directory_iterator(); entries.increment(failed)) {
    found.insert(NameOrderKey(Utf8FromPath(entries->path().filename())));
  }
  const std::unique_lock lock(names.Lock);
  if (failed) {
    names.ByFolder.erase(key);
  } else {
    names.ByFolder[key] = std::move(found);
  }
}

bool MayStand(const std::string& path) {
  std::string name;
  const std::string key = FolderOf(path, name);
  Names& names = TheNames();
  const std::shared_lock lock(names.Lock);
  const auto folder = names.ByFolder.find(key);
  return folder == names.ByFolder.end() || folder->second.count(NameOrderKey(name)) != 0;
}

}  // namespace vantelor
