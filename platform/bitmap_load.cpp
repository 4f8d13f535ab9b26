// Loading a Bitmap from a BMP file or from bytes in memory.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bitmap_file.h"
#include "platform/bmp_decoder.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// Larger than any picture the decoder accepts (1 GiB of pixels) with room for its headers.
constexpr std::uintmax_t MaxFileSize = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 20);
// Holds every header PeekBmp reads.
constexpr std::uintmax_t HeaderPrefixSize = 4096;
// A file up to this size is read whole in one read, its header checked before it is decoded: such a
// file costs little memory whatever it claims, and a film of small frames, where each system call
// counts, takes one read a frame. A larger file's header is read and checked first.
constexpr std::uintmax_t WholeReadSize = std::uintmax_t{64} << 10;

// The file into the start of `bytes`, with one open and one size query: no more of it than its header
// says a valid file can need (a sparse file of any size costs only that), after `check` has seen the
// header. Returns how many bytes were read: a file that shrank since its size was taken gives what could
// be read. `bytes` only grows, so a film of frames of one size zero-fills it once, not once per frame.
// With `headOnly`, a file whose header can be checked without its pixels is read only up to them, and
// `summary` tells what it is; `length` is then the bytes the decoder would see.
struct FrameFileRead {
  std::size_t Got = 0;
  std::uint64_t Length = 0;
  std::optional<BmpSummary> Summary;
};

FrameFileRead ReadFrameFile(const std::string& path, std::vector<std::uint8_t>& bytes, const BmpHeaderCheck& check,
                            bool headOnly = false) {
  BitmapFile file(path);
  const std::uintmax_t size = file.Size();

  FrameFileRead read;
  const auto readUpTo = [&](std::size_t wanted) {
    if (bytes.size() < wanted) bytes.resize(wanted);
    read.Got += file.Read(bytes.data() + read.Got, wanted - read.Got);
  };

  readUpTo(static_cast<std::size_t>(size <= WholeReadSize ? size : HeaderPrefixSize));
  std::uintmax_t wanted = size;
  read.Summary = PeekBmp({bytes.data(), read.Got});
  if (read.Summary) {
    if (check) check(*read.Summary);
    wanted = std::min<std::uintmax_t>(size, read.Summary->BytesNeeded);
  }
  if (wanted > MaxFileSize) throw BitmapError::NotValid(BitmapFault::Dimensions);
  std::uintmax_t reading = wanted;
  if (headOnly && read.Summary && !read.Summary->Rle) {
    reading = std::min<std::uintmax_t>(wanted, std::max<std::uintmax_t>(read.Summary->PixelOffset, read.Got));
  }
  if (reading > read.Got) readUpTo(static_cast<std::size_t>(reading));
  // The decoder sees no more of the file than its header says it can need, however it was read.
  read.Length = std::min<std::uintmax_t>(read.Got, wanted);
  if (reading < wanted && read.Got == reading) read.Length = wanted;
  return read;
}

// A refusal names the file; "Cannot open file" does so in its message already.
template <typename Load>
void NamingTheFile(const std::string& path, const Load& load) {
  try {
    load();
  } catch (BitmapError& e) {
    if (e.Fault() != BitmapFault::None) e.SetPath(path);
    throw;
  } catch (RangeError& e) {
    e.SetPath(path);
    throw;
  }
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
  NamingTheFile(path, [&] {
    const FrameFileRead read = ReadFrameFile(path, buffers.File, check);
    // Decoded aside and swapped in, so a refused file leaves the picture as it was; the picture swapped
    // out lends its storage to the next load.
    DecodeBmpInto({buffers.File.data(), static_cast<std::size_t>(read.Length)}, buffers.Spare);
  });
  std::swap(*this, buffers.Spare);
}

BmpSummary CheckBmpFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check) {
  BmpSummary summary;
  NamingTheFile(path, [&] {
    const FrameFileRead read = ReadFrameFile(path, buffers.File, check, true);
    if (read.Summary && !read.Summary->Rle &&
        CheckBmpWithoutPixels({buffers.File.data(), read.Got}, read.Length)) {
      summary = *read.Summary;
      return;
    }
    // Only decoding checks RLE pixels, and a header that PeekBmp cannot read is refused by decoding.
    DecodeBmpInto({buffers.File.data(), static_cast<std::size_t>(read.Length)}, buffers.Spare);
    summary.Width = buffers.Spare.Width();
    summary.Height = buffers.Spare.Height();
    summary.Format = buffers.Spare.Format();
  });
  return summary;
}

}  // namespace vantelor
