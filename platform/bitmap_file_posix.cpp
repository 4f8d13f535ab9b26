#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bitmap_file.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { ::close(fd_); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

 private:
  int fd_;
};

}  // namespace

void ReadBitmapFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer; regular files read
  // as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw BitmapError::CannotOpen(path);
  const FileHandle file(fd);
  struct stat info{};
  // A folder or a device opens on POSIX but has no size to read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw BitmapError::CannotOpen(path);
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > kMaxBitmapFileSize) throw BitmapError::NotValid();

  bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BitmapError::CannotOpen(path);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
}

}  // namespace vantelor
