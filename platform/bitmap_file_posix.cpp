#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bitmap_file.h"
#include "platform/errors.h"

namespace vantelor {

BitmapFile::BitmapFile(const std::string& path) : path_(path) {
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer; regular files read
  // as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw BitmapError::CannotOpen(path);
  struct stat info{};
  // A folder or a device opens on POSIX but has no size to read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw BitmapError::CannotOpen(path);
  }
  handle_ = fd;
  size_ = static_cast<std::uintmax_t>(info.st_size);
}

BitmapFile::~BitmapFile() { ::close(static_cast<int>(handle_)); }

std::size_t BitmapFile::Read(std::uint8_t* data, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(static_cast<int>(handle_), data + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BitmapError::CannotOpen(path_);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace vantelor
