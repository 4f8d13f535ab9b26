#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/positional_file.h"

namespace vantelor {

bool OpenPositionalFile(const std::string& path, PositionalFile& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  file.Handle = fd;
  file.Size = info.st_size;
  file.ModifiedUnixNanos = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return true;
}

void ClosePositionalFile(int handle) {
  if (handle >= 0) ::close(handle);
}

std::size_t ReadAtOffset(int handle, std::uint64_t offset, void* into, std::size_t count) {
  while (true) {
    const ssize_t got = ::pread(handle, into, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw IoError(IoError::CodeForErrno(errno, false));
  }
}

}  // namespace vantelor
