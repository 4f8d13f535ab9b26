// Loading a Bitmap from a BMP file or from bytes in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bmp_decoder.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// Larger than any picture the decoder accepts (1 GiB of pixels) with room for its headers.
constexpr std::uintmax_t MaxFileSize = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 20);

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { ::close(fd_); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The whole file into `bytes`, with one open and one size query. A file that shrank since its size was
// taken gives what could be read.
void ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer; regular files read
  // as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw BitmapError::CannotOpen(path);
  const FileHandle file(fd);
  struct stat info{};
  // A folder or a device opens on POSIX but has no size to read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw BitmapError::CannotOpen(path);
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > MaxFileSize) throw BitmapError::NotValid();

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

}  // namespace

void Bitmap::LoadFromMemory(std::span<const std::uint8_t> bytes) {
  // Decoded aside and moved in, so a refused file leaves the picture as it was.
  *this = DecodeBmp(bytes);
}

void Bitmap::LoadFromFile(const std::string& path) {
  BitmapLoadBuffers buffers;
  LoadFromFile(path, buffers);
}

void Bitmap::LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers) {
  ReadWholeFile(path, buffers.File);
  // Decoded aside and swapped in, so a refused file leaves the picture as it was; the picture swapped
  // out lends its storage to the next load.
  DecodeBmpInto(buffers.File, buffers.Spare);
  std::swap(*this, buffers.Spare);
}

}  // namespace vantelor
