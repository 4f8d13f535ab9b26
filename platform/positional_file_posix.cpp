/*
 * Opens regular files and reads them at explicit offsets. The descriptor that OpenPositionalFile
 * stores is the one ReadAtOffset takes, until ClosePositionalFile ends its use.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/errors.h"
#include "platform/positional_file.h"

namespace vantelor {

bool OpenPositionalFile(const std::string& path, PositionalFile& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  // The type is asked of the open descriptor rather than the path, so the answer is about the very
  // file that will be read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  file.Handle = fd;
  file.Size = info.st_size;
  // Held to the span of the nanosecond count, which the run then finds outside the times it takes.
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
  const std::int64_t seconds = std::clamp<std::int64_t>(info.st_mtim.tv_sec, -kMaxSeconds, kMaxSeconds);
  file.ModifiedUnixNanos = seconds * 1'000'000'000 + info.st_mtim.tv_nsec;
  return true;
}

void ClosePositionalFile(int handle) {
  if (handle >= 0) ::close(handle);
}

std::size_t ReadAtOffset(int handle, std::uint64_t offset, void* into, std::size_t count) {
  while (true) {
    // pread leaves the descriptor's own position alone, which lets several threads share one
    // handle.
    const ssize_t got = ::pread(handle, into, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    // A read interrupted by a signal before any byte came is simply tried again.
    if (errno != EINTR) throw IoError(IoError::CodeForErrno(errno, false));
  }
}

}  // namespace vantelor
