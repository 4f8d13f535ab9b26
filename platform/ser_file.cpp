/*
 * Opens a film of uncompressed frames, checks its header against the file's size, then finds each
 * frame or stamp by arithmetic from a fixed frame size. The constructor settles the header, the
 * frame size and the presence of a trailer once, and the later const reads depend on them. Those
 * reads pass an explicit offset to ReadExactly, so there is no current position to keep. Samples
 * land in a SerFrame, whose checked rows SerFrameToBitmap turns into blue, green, red pixels.
 */
#include "platform/ser_file.h"

#include <algorithm>
#include <bit>

#include "platform/errors.h"
#include "platform/positional_file.h"

namespace vantelor {
namespace {

constexpr std::int64_t kStampBytes = 8;

SerError Damaged(const std::string& reason) { return SerError("Fichier SER non valide : " + reason); }

// 16-bit samples from the file's byte order to the host's, in place.
void ToHostOrder(std::vector<std::uint16_t>& samples, bool littleEndian) {
  // Swaps only when the two orders differ: on a little-endian host the big-endian bytes 12 34 load
  // as 0x3412, and the swap gives 0x1234.
  if (littleEndian == (std::endian::native == std::endian::little)) return;
  for (std::uint16_t& s : samples) s = static_cast<std::uint16_t>(s << 8 | s >> 8);
}

}  // namespace

std::span<const std::uint8_t> SerFrame::Row8(std::int32_t y) const {
  if (IsWide() || y < 0 || y >= height_) throw RangeError();
  const std::size_t rowSize = static_cast<std::size_t>(width_) * static_cast<std::size_t>(planes_);
  // subspan does no checking of its own, and after Describe the dimensions are set while the
  // vector is empty, so the storage is measured before a row is cut from it.
  if (narrow_.size() < rowSize * static_cast<std::size_t>(height_)) throw RangeError();
  return std::span<const std::uint8_t>(narrow_).subspan(static_cast<std::size_t>(y) * rowSize, rowSize);
}

std::span<const std::uint16_t> SerFrame::Row16(std::int32_t y) const {
  if (!IsWide() || y < 0 || y >= height_) throw RangeError();
  const std::size_t rowSize = static_cast<std::size_t>(width_) * static_cast<std::size_t>(planes_);
  if (wide_.size() < rowSize * static_cast<std::size_t>(height_)) throw RangeError();
  return std::span<const std::uint16_t>(wide_).subspan(static_cast<std::size_t>(y) * rowSize, rowSize);
}

void SerFrame::Reshape(std::int32_t width, std::int32_t height, SerColour colour, int depth) {
  width_ = width;
  height_ = height;
  colour_ = colour;
  planes_ = SerPlanes(colour);
  depth_ = depth;
  const std::size_t samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(planes_);
  // IsWide reads depth_, so the depth has to be assigned before this test. The vector not in use
  // is emptied, which leaves samples in one of the two at most.
  if (IsWide()) {
    narrow_.clear();
    wide_.resize(samples);
  } else {
    wide_.clear();
    narrow_.resize(samples);
  }
}

void SerFrame::Describe(std::int32_t width, std::int32_t height, SerColour colour, int depth) {
  width_ = width;
  height_ = height;
  colour_ = colour;
  planes_ = SerPlanes(colour);
  depth_ = depth;
  narrow_.clear();
  wide_.clear();
}

std::span<std::uint8_t> SerFrame::MutableRow8(std::int32_t y) {
  const std::span<const std::uint8_t> row = Row8(y);
  // Row8 makes the checks but returns a read-only view; the distance of that row from the start of
  // narrow_ gives the same bytes as a writable span.
  return std::span<std::uint8_t>(narrow_.data() + (row.data() - narrow_.data()), row.size());
}

std::span<std::uint16_t> SerFrame::MutableRow16(std::int32_t y) {
  const std::span<const std::uint16_t> row = Row16(y);
  return std::span<std::uint16_t>(wide_.data() + (row.data() - wide_.data()), row.size());
}

SerFile::SerFile(const std::string& path) : path_(path) {
  const SerError cannotOpen("Impossible d'ouvrir le fichier SER " + path);
  PositionalFile file;
  if (!OpenPositionalFile(path, file)) throw cannotOpen;
  fd_ = file.Handle;
  // A destructor does not run for an object whose constructor throws, so a failure from here on
  // has to close the handle in the catch blocks below.
  try {
    modified_ = file.ModifiedUnixNanos;
    const std::int64_t fileSize = file.Size;
    if (fileSize < static_cast<std::int64_t>(kSerHeaderSize)) {
      throw Damaged("en-tête incomplet (" + std::to_string(kSerHeaderSize) + " octets attendus)");
    }
    std::array<std::uint8_t, kSerHeaderSize> bytes{};
    ReadExactly(0, bytes.data(), bytes.size());
    header_ = ParseSerHeader(bytes);
    frameBytes_ = SerFrameBytes(header_);
    // Divide rather than multiply: FrameCount x frame size can pass any integer type.
    const std::int64_t dataBytes = fileSize - static_cast<std::int64_t>(kSerHeaderSize);
    // ParseSerHeader has required sides of at least 1, so frameBytes_ cannot be zero here. A
    // partly written last frame is rounded away and does not count as held.
    const std::int64_t framesHeld = dataBytes / frameBytes_;
    if (framesHeld < header_.FrameCount) {
      throw Damaged(std::to_string(header_.FrameCount) + " images annoncées, le fichier n'en contient que " +
                    std::to_string(framesHeld));
    }
    // This product is at most dataBytes after the check above, so it cannot overflow. With 100
    // frames, 800 or more bytes left over count as a trailer; with 799 the film is treated as
    // having no stamps.
    const std::int64_t afterFrames = dataBytes - frameBytes_ * header_.FrameCount;
    hasTrailer_ = afterFrames / kStampBytes >= header_.FrameCount;
  } catch (Error& e) {
    ClosePositionalFile(fd_);
    // An error that already names a file keeps that name. The bare throw passes on the original
    // exception with its derived type, which throwing e would cut down to Error.
    if (e.Path().empty()) e.SetPath(path);
    throw;
  } catch (...) {
    ClosePositionalFile(fd_);
    throw;
  }
}

SerFile::SerFile(SerFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(other.fd_),
      header_(std::move(other.header_)),
      frameBytes_(other.frameBytes_),
      hasTrailer_(other.hasTrailer_),
      modified_(other.modified_) {
  // Gives up the handle in the moved-from object; otherwise both destructors would close the same
  // one.
  other.fd_ = -1;
}

SerFile::~SerFile() { ClosePositionalFile(fd_); }

void SerFile::ReadExactly(std::uint64_t offset, void* into, std::size_t count) const {
  auto* at = static_cast<std::uint8_t*>(into);
  // A read may deliver fewer bytes than asked for, so pointer, offset and count advance by what
  // came. Zero bytes means the file ended early, and without the throw for it the loop would never
  // finish.
  while (count > 0) {
    std::size_t got = 0;
    try {
      got = ReadAtOffset(fd_, offset, at, count);
    } catch (IoError& e) {
      e.SetPath(path_);
      throw;
    }
    if (got == 0) {
      IoError shrunk(100);
      shrunk.SetPath(path_);
      throw shrunk;
    }
    at += got;
    offset += got;
    count -= got;
  }
}

std::optional<SerTicks> SerFile::FrameStamp(std::int32_t k) const {
  if (k < 0 || k >= header_.FrameCount) throw RangeError();
  if (!hasTrailer_) return std::nullopt;
  // Stamps start right after the last frame. With 3 frames of 1000 bytes, stamp 2 lies at 178 +
  // 3000 + 16 = 3194. The factors are widened to 64 bits before multiplying, since large films
  // pass 32 bits.
  const std::uint64_t offset = kSerHeaderSize + static_cast<std::uint64_t>(frameBytes_) * static_cast<std::uint64_t>(header_.FrameCount) +
                               static_cast<std::uint64_t>(k) * kStampBytes;
  std::uint8_t bytes[kStampBytes];
  ReadExactly(offset, bytes, sizeof bytes);
  std::uint64_t value = 0;
  // Built from the highest byte down, so the result does not depend on the host's byte order.
  for (int i = kStampBytes - 1; i >= 0; --i) value = value << 8 | bytes[i];
  const auto stamp = static_cast<SerTicks>(value);
  if (stamp <= 0) return std::nullopt;
  return stamp;
}

void SerFile::ReadFrame(std::int32_t k, SerFrame& frame) const {
  ReadFrameSamples(k, frame.narrow_, frame.wide_);
  frame.width_ = header_.Width;
  frame.height_ = header_.Height;
  frame.planes_ = SerPlanes(header_.Colour);
  frame.depth_ = header_.PixelDepthPerPlane;
  frame.colour_ = header_.Colour;
}

void SerFile::ReadFrameSamples(std::int32_t k, std::vector<std::uint8_t>& narrow,
                               std::vector<std::uint16_t>& wide) const {
  if (k < 0 || k >= header_.FrameCount) throw RangeError();
  const std::uint64_t offset = kSerHeaderSize + static_cast<std::uint64_t>(frameBytes_) * static_cast<std::uint64_t>(k);
  const auto size = static_cast<std::size_t>(frameBytes_);
  if (header_.PixelDepthPerPlane > 8) {
    narrow.clear();
    // Above 8 bits frameBytes_ counts two bytes a sample, so half of it is the number of samples.
    // The bytes are read straight into the vector and mean nothing as numbers until ToHostOrder
    // has run.
    wide.resize(size / 2);
    ReadExactly(offset, wide.data(), size);
    ToHostOrder(wide, SamplesAreLittleEndian(header_));
  } else {
    wide.clear();
    narrow.resize(size);
    ReadExactly(offset, narrow.data(), size);
  }
}

SerTicks SerFrameUtc(const SerFile& file, std::int32_t k) {
  // Frames without a usable stamp share the one file time, so their times cannot be used to order
  // them.
  if (const std::optional<SerTicks> stamp = file.FrameStamp(k)) return *stamp;
  return SerTicksFromUnixNanoseconds(file.ModifiedUnixNanoseconds());
}

std::uint8_t TopEightBits(std::uint16_t value, int depth) {
  // A 12-bit sample is shifted by 4: 4095 gives 255 and 2048 gives 128. A value above the depth,
  // such as 5000, gives 312 and is held at 255, where the cast alone would wrap it to 56. Depths
  // of 8 or less are not shifted.
  const int shift = std::clamp(depth, 8, 16) - 8;
  return static_cast<std::uint8_t>(std::min(value >> shift, 255));
}

void SerFrameToBitmap(const SerFrame& frame, Bitmap& out) {
  out.Reset(FrameFormat::Bit24, frame.Width(), frame.Height());
  const auto width = static_cast<std::size_t>(frame.Width());
  const bool grey = frame.Planes() == 1;
  // A blue, green, red pixel takes the file's planes in reverse, except from a BGR file.
  const bool reverse = frame.Colour() != SerColour::Bgr;
  // Shared by both sample widths: sampleAt returns one byte for an index into the interleaved row.
  // For the first RGB pixel, line[0] takes sample 2, line[1] sample 1 and line[2] sample 0.
  auto fill = [&](std::uint8_t* line, auto sampleAt) {
    if (grey) {
      for (std::size_t x = 0; x < width; ++x) line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = sampleAt(x);
    } else {
      for (std::size_t i = 0; i < 3 * width; i += 3) {
        line[i] = sampleAt(reverse ? i + 2 : i);
        line[i + 1] = sampleAt(i + 1);
        line[i + 2] = sampleAt(reverse ? i : i + 2);
      }
    }
  };
  for (std::int32_t y = 0; y < frame.Height(); ++y) {
    std::uint8_t* line = out.MutableScanLine(y).data();
    if (frame.IsWide()) {
      const std::uint16_t* row = frame.Row16(y).data();
      const int depth = frame.Depth();
      fill(line, [&](std::size_t i) { return TopEightBits(row[i], depth); });
    } else {
      const std::uint8_t* row = frame.Row8(y).data();
      // Narrow samples are copied without scaling, so a 4-bit sample of 15 stays 15 in the
      // picture.
      fill(line, [&](std::size_t i) { return row[i]; });
    }
  }
}

}  // namespace vantelor
