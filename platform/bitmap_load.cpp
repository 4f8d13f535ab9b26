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
// counts, takes one read a frame. So is a file no larger than the buffer already holds (the film's
// earlier frames, which passed their checks): reading it costs no memory the film has not taken. Any
// other file has its header read and checked first.
constexpr std::uintmax_t WholeReadSize = std::uintmax_t{64} << 10;

// The file into the start of `bytes`, with one open and one size query: no more of it than its header
// says a valid file can need (a sparse file of any size costs only that), after `check` has seen the
// header. Returns how many bytes were read: a file that shrank since its size was taken gives what could
// be read. `bytes` only grows, so a film of frames of one size zero-fills it once, not once per frame.
std::size_t ReadFrameFile(const std::string& path, std::vector<std::uint8_t>& bytes, const BmpHeaderCheck& check) {
  BitmapFile file(path);
  const std::uintmax_t size = file.Size();

  std::size_t got = 0;
  const auto readUpTo = [&](std::size_t wanted) {
    if (bytes.size() < wanted) bytes.resize(wanted);
    got += file.Read(bytes.data() + got, wanted - got);
  };

  const bool whole = size <= WholeReadSize || size <= bytes.size();
  readUpTo(static_cast<std::size_t>(whole ? size : HeaderPrefixSize));
  std::uintmax_t wanted = size;
  if (const std::optional<BmpSummary> summary = PeekBmp({bytes.data(), got})) {
    if (check) check(*summary);
    wanted = std::min<std::uintmax_t>(size, summary->BytesNeeded);
  }
  if (wanted > MaxFileSize) throw BitmapError::NotValid(BitmapFault::Dimensions);
  if (wanted > got) readUpTo(static_cast<std::size_t>(wanted));
  // The decoder sees no more of the file than its header says it can need, however it was read.
  return static_cast<std::size_t>(std::min<std::uintmax_t>(got, wanted));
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
    const std::size_t length = ReadFrameFile(path, buffers.File, check);
    // Decoded aside and swapped in, so a refused file leaves the picture as it was; the picture swapped
    // out lends its storage to the next load.
    DecodeBmpInto({buffers.File.data(), length}, buffers.Spare);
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
