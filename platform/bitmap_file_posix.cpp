/*
 * Reads a regular file through a POSIX descriptor that is opened in the constructor and closed in
 * the destructor. Both read methods advance the same file position, which Rewind sets back to the
 * start, and both loop until they have the full count or reach the end. System failures in
 * opening, reading or seeking become CannotOpen with the path.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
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
    // The destructor does not run when the constructor throws, hence the close above.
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
    // A signal arrived before any byte was read; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BitmapError::CannotOpen(path_);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::size_t BitmapFile::ReadTwo(std::uint8_t* first, std::size_t firstCount, std::uint8_t* second,
                                std::size_t secondCount) {
  std::size_t got = 0;
  const std::size_t count = firstCount + secondCount;
  while (got < count) {
    iovec pieces[2];
    int used = 0;
    // Resumes after a partial read: with `firstCount` 54, 20 bytes got leaves both pieces, the
    // first from offset 20; 60 got leaves only the second, from offset 6.
    if (got < firstCount) pieces[used++] = {first + got, firstCount - got};
    const std::size_t intoSecond = got < firstCount ? 0 : got - firstCount;
    pieces[used++] = {second + intoSecond, secondCount - intoSecond};
    const ssize_t n = ::readv(static_cast<int>(handle_), pieces, used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BitmapError::CannotOpen(path_);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

void BitmapFile::Rewind() {
  if (::lseek(static_cast<int>(handle_), 0, SEEK_SET) != 0) throw BitmapError::CannotOpen(path_);
}

}  // namespace vantelor
