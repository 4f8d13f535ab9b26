/*
 * Opens an AVI file, finds where its frames lie once, then serves each frame by a read at its
 * offset. The constructor passes one read callback to FindAviLayout and FindAviFrames and parses
 * the hdrl list between the two, because the frame search needs the video stream's number. Once
 * built, the object no longer changes, and frame reads write only to the caller's buffers. PlaceOf
 * stands before the frame reads: it checks the index and the chunk's bounds before a buffer is
 * sized.
 */
#include "platform/avi_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/positional_file.h"

namespace vantelor {
namespace {

// The hdrl list is read whole; real ones take a few KiB (with an OpenDML super index, some 30 KiB).
constexpr std::uint64_t kMaxHdrlBytes = std::uint64_t{16} << 20;
// 2^61 ns is about 2.3e18, a quarter of the int64 range, so llround's result fits and a
// present-day file time minus it does too.
constexpr long double kMaxNanosecondsBeforeEnd = static_cast<long double>(std::int64_t{1} << 61);

}  // namespace

AviFile::AviFile(const std::string& path) : path_(path) {
  PositionalFile file;
  if (!OpenPositionalFile(path, file)) throw AviError("Impossible d'ouvrir le fichier AVI " + path);
  fd_ = file.Handle;
  try {
    size_ = static_cast<std::uint64_t>(file.Size);
    modified_ = file.ModifiedUnixNanos;
    // The callback reads through fd_, so fd_ must be set before FindAviLayout runs.
    const AviReadAt read = [this](std::uint64_t offset, std::span<std::uint8_t> into) { return ReadAt(offset, into); };
    const AviLayout layout = FindAviLayout(read, size_);
    // The size comes from the file, so it is capped before the vector is allocated.
    if (layout.Hdrl.Size > kMaxHdrlBytes) ThrowDamagedAvi("liste hdrl de plus de 16 Mio");
    std::vector<std::uint8_t> hdrl(static_cast<std::size_t>(layout.Hdrl.Size));
    if (!ReadAt(layout.Hdrl.Offset, hdrl)) ThrowDamagedAvi("liste hdrl incomplète");
    header_ = ParseAviHeader(hdrl);
    frames_ = FindAviFrames(read, size_, layout, header_);
    if (frames_.empty()) ThrowDamagedAvi("aucune image");
    // FrameCount narrows the count to int32, which this bound keeps exact.
    if (frames_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      ThrowDamagedAvi("plus de 2147483647 images");
    }
  } catch (Error& e) {
    // A constructor that throws gets no destructor call, so both handlers close the file
    // themselves.
    ClosePositionalFile(fd_);
    // Caught by reference, so the rethrown error carries the path set here; a path already present
    // is kept.
    if (e.Path().empty()) e.SetPath(path);
    throw;
  } catch (...) {
    ClosePositionalFile(fd_);
    throw;
  }
}

AviFile::~AviFile() { ClosePositionalFile(fd_); }

BitmapError AviFile::BrokenFrame(BitmapFault fault) const {
  BitmapError error = BitmapError::NotValid(fault);
  error.SetPath(path_);
  return error;
}

// Loops because one read may give fewer bytes than asked. A read of 0 bytes counts as the end of
// the file and gives false; an empty span gives true without reading.
bool AviFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  std::uint8_t* at = into.data();
  std::size_t count = into.size();
  while (count > 0) {
    const std::size_t got = ReadAtOffset(fd_, offset, at, count);
    if (got == 0) return false;
    at += got;
    offset += got;
    count -= got;
  }
  return true;
}

std::int64_t AviFile::NanosecondsBeforeEnd(std::int32_t k) const {
  if (k < 0 || k >= FrameCount()) throw RangeError();
  // Floating point, as the products can pass int64. With 100 frames of 40000 µs, frame 0 gives 100
  // * 40000 * 1000 = 4e9 ns, and frame 99 one period, 4e7 ns.
  const auto periods = static_cast<long double>(FrameCount() - k);
  long double nanos = 0;
  if (header_.MicroSecPerFrame > 0) {
    nanos = periods * header_.MicroSecPerFrame * 1000.0L;
  } else if (header_.Scale > 0 && header_.Rate > 0) {
    nanos = periods * header_.Scale * 1e9L / header_.Rate;
  }
  // A lying header can ask for more than a clock holds: held where a file time minus it stays in range
  // (the run then refuses the frame's time as out of its span).
  return std::llround(std::min(nanos, kMaxNanosecondsBeforeEnd));
}

AviFile::FramePlace AviFile::PlaceOf(std::int32_t k) const {
  if (k < 0 || k >= FrameCount()) throw RangeError();
  const AviFrameChunk& chunk = frames_[static_cast<std::size_t>(k)];
  const AviVideoFormat& format = header_.Format;
  const auto packed = static_cast<std::uint64_t>(AviPackedFrameBytes(format));
  const auto padded = static_cast<std::uint64_t>(AviPaddedFrameBytes(format));
  // Writers differ on BI_RGB rows: a DIB pads them to 4 bytes, some packers do not. The chunk's size
  // tells which.
  const bool isPadded = chunk.Size >= padded;
  // For 8-bit palette rows 5 wide and 2 high, packed is 10 bytes and padded 16: a chunk of 12 is
  // read as packed, one of 16 or more as padded, one of 9 is refused. Bytes beyond the need are
  // ignored.
  const std::uint64_t need = isPadded ? padded : packed;
  if (chunk.Size < need) throw BrokenFrame(BitmapFault::PixelData);
  // Written as a subtraction, which the first test keeps from wrapping. It tests the bytes needed,
  // not the chunk's size, so a chunk cut only in its surplus still reads.
  if (chunk.Offset > size_ || need > size_ - chunk.Offset) throw BrokenFrame(BitmapFault::Truncated);
  return {chunk.Offset, need, isPadded};
}

void AviFile::CheckFrame(std::int32_t k) const { PlaceOf(k); }

// Bottom-up rows are excluded because ReadGreySamples copies rows in file order.
bool AviFile::HoldsGreySamples() const {
  return (header_.Format.Pixels == AviPixels::Grey8 || header_.Format.Pixels == AviPixels::Grey16) &&
         !header_.Format.BottomUp;
}

void AviFile::ReadGreySamples(std::int32_t k, std::vector<std::uint8_t>& narrow, std::vector<std::uint16_t>& wide,
                              std::vector<std::uint8_t>& bytes) const {
  if (!HoldsGreySamples()) throw std::logic_error("only grey frames are read as samples");
  const FramePlace place = PlaceOf(k);
  const AviVideoFormat& format = header_.Format;
  const auto width = static_cast<std::size_t>(format.Width), height = static_cast<std::size_t>(format.Height);
  const std::size_t stride = AviRowStride(format, place.Padded);
  // Rows without gaps are already in the output's layout, so they are read straight into `narrow`
  // and `bytes` is left alone.
  if (format.Pixels == AviPixels::Grey8 && stride == width) {
    wide.clear();
    narrow.resize(width * height);
    if (!ReadAt(place.Offset, narrow)) throw BrokenFrame(BitmapFault::Truncated);
    return;
  }
  bytes.resize(static_cast<std::size_t>(place.Bytes));
  if (!ReadAt(place.Offset, bytes)) throw BrokenFrame(BitmapFault::Truncated);
  if (format.Pixels == AviPixels::Grey8) {
    wide.clear();
    narrow.resize(width * height);
    // Copies Width bytes from each row and steps by the stride, which drops the padding.
    for (std::size_t y = 0; y < height; ++y) std::copy_n(bytes.data() + y * stride, width, narrow.data() + y * width);
    return;
  }
  narrow.clear();
  wide.resize(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = bytes.data() + y * stride;
    std::uint16_t* out = wide.data() + y * width;
    // Samples are little-endian whatever the host: bytes 0x34 0x12 give 0x1234.
    for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<std::uint16_t>(in[2 * x] | in[2 * x + 1] << 8);
  }
}

void AviFile::ReadFrame(std::int32_t k, Bitmap& picture, SerFrame& samples, std::vector<std::uint8_t>& bytes,
                        bool yuvAsColour) const {
  const FramePlace place = PlaceOf(k);
  bytes.resize(static_cast<std::size_t>(place.Bytes));
  if (!ReadAt(place.Offset, bytes)) throw BrokenFrame(BitmapFault::Truncated);
  // The stride carries PlaceOf's choice of padded or packed rows to the decoder.
  DecodeAviFrame(bytes, AviRowStride(header_.Format, place.Padded), header_.Format, yuvAsColour, picture, samples);
}

}  // namespace vantelor
