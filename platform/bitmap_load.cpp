// Loading a Bitmap from a BMP file or from bytes in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bmp_decoder.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// Larger than any picture the decoder accepts (1 GiB of pixels) with room for its headers.
constexpr std::uintmax_t MaxFileSize = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 20);
// Holds every header PeekBmp reads.
constexpr std::uintmax_t HeaderPrefixSize = 4096;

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

// The file into `bytes`, with one open and one size query: no more of it than its header says a valid
// file can need (a sparse file of any size costs only that), after `check` has seen the header. A file
// that shrank since its size was taken gives what could be read.
void ReadFrameFile(const std::string& path, std::vector<std::uint8_t>& bytes, const BmpHeaderCheck& check) {
  // Non-blocking, so that a FIFO is refused below instead of waiting for a writer; regular files read
  // as usual.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw BitmapError::CannotOpen(path);
  const FileHandle file(fd);
  struct stat info{};
  // A folder or a device opens on POSIX but has no size to read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw BitmapError::CannotOpen(path);
  const auto size = static_cast<std::uintmax_t>(info.st_size);

  std::size_t got = 0;
  const auto readUpTo = [&](std::size_t wanted) {
    bytes.resize(wanted);
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw BitmapError::CannotOpen(path);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  };

  readUpTo(static_cast<std::size_t>(std::min<std::uintmax_t>(size, HeaderPrefixSize)));
  std::uintmax_t wanted = size;
  if (const std::optional<BmpSummary> summary = PeekBmp(bytes)) {
    if (check) check(*summary);
    wanted = std::min<std::uintmax_t>(size, summary->BytesNeeded);
  }
  if (wanted > MaxFileSize) throw BitmapError::NotValid(BitmapFault::Dimensions);
  if (wanted > got) readUpTo(static_cast<std::size_t>(wanted));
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

void Bitmap::LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers) { LoadFromFile(path, buffers, {}); }

void Bitmap::LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check) {
  // A refusal names the file; "Cannot open file" does so in its message already.
  try {
    ReadFrameFile(path, buffers.File, check);
    // Decoded aside and swapped in, so a refused file leaves the picture as it was; the picture swapped
    // out lends its storage to the next load.
    DecodeBmpInto(buffers.File, buffers.Spare);
  } catch (BitmapError& e) {
    if (e.Fault() != BitmapFault::None) e.SetPath(path);
    throw;
  } catch (RangeError& e) {
    e.SetPath(path);
    throw;
  }
  std::swap(*this, buffers.Spare);
}

}  // namespace vantelor
