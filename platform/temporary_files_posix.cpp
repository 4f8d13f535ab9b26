// Stale temporaries on POSIX: a live temporary is held with flock() by the process writing it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/temporary_files_os.h"

namespace vantelor {

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  // Names come back unfiltered, subfolders included; callers pick out what they want.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

void RemoveIfAbandoned(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link in the last place of the path, and O_NONBLOCK keeps the
  // open from waiting on a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info{};
  // LOCK_NB makes a lock held by a live writer fail at once instead of waiting for it. The file is
  // unlinked while this lock is held, and closing the descriptor releases it.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

void RemoveFileNow(const TemporaryPlace& place) {
  if (place.Folder >= 0) {
    ::unlinkat(place.Folder, place.Name.c_str(), 0);
  } else {
    ::unlink(place.Path.c_str());
  }
}

}  // namespace vantelor
