#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/ser_header.h"

namespace vantelor {

// One frame of a SER file as the file holds it, top row first. Samples of 1 to 8 bits are bytes, of 9 to
// 16 bits host-order 16-bit values; planes are interleaved in the file's order (R, G, B or B, G, R).
// The AVI reader decodes its frames into one as well, so that both film files share what follows.
class SerFrame {
 public:
  // Shapes the frame for samples that the caller then writes, every one of them, through MutableRow8
  // or MutableRow16 (the storage is reused, not cleared).
  void Reshape(std::int32_t width, std::int32_t height, SerColour colour, int depth);
  std::span<std::uint8_t> MutableRow8(std::int32_t y);
  std::span<std::uint16_t> MutableRow16(std::int32_t y);
  // Tells the frame's size, colour and depth while holding no samples (a film frame whose samples are
  // its 24-bit picture): Row8 and Row16 then throw RangeError.
  void Describe(std::int32_t width, std::int32_t height, SerColour colour, int depth);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  int Planes() const { return planes_; }
  int Depth() const { return depth_; }
  SerColour Colour() const { return colour_; }
  bool IsWide() const { return depth_ > 8; }

  // Width() x Planes() samples of row y (0 at the top). Row8 for frames of 1 to 8 bits, Row16 for 9 to
  // 16 bits; the other one, a row out of range or a frame that holds no samples throws RangeError.
  std::span<const std::uint8_t> Row8(std::int32_t y) const;
  std::span<const std::uint16_t> Row16(std::int32_t y) const;

 private:
  friend class SerFile;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int planes_ = 1;
  int depth_ = 8;
  SerColour colour_ = SerColour::Mono;
  std::vector<std::uint8_t> narrow_;
  std::vector<std::uint16_t> wide_;
};

// A SER file opened for reading frame by frame. The header is checked against the file's size when it
// is opened, so that a damaged file is refused before anything is written; a frame is read at its offset
// when asked for, so memory stays at one frame whatever the header claims. Frames are numbered from 0.
// Reads share no state: several threads may read frames at once, each into a SerFrame of its own.
class SerFile {
 public:
  // Throws SerError: "Impossible d'ouvrir le fichier SER %s" when it cannot be read, "Fichier SER non
  // valide : ..." with the reason for a damaged header or a FrameCount the file's size cannot hold.
  explicit SerFile(const std::string& path);
  ~SerFile();
  SerFile(const SerFile&) = delete;
  SerFile& operator=(const SerFile&) = delete;
  SerFile(SerFile&& other) noexcept;
  SerFile& operator=(SerFile&&) = delete;

  const std::string& Path() const { return path_; }
  const SerHeader& Header() const { return header_; }
  std::int32_t FrameCount() const { return header_.FrameCount; }
  // The BAYERPAT text of a Bayer file, empty for mono and colour files.
  std::string_view BayerPattern() const { return SerBayerPattern(header_.Colour); }

  // Whether the file ends with the trailer of FrameCount UTC stamps.
  bool HasTrailer() const { return hasTrailer_; }
  // Frame k's UTC stamp from the trailer; none without a trailer or when the stamp is 0 or negative
  // (writers leave unknown times at 0). Throws RangeError for k out of range, IoError on a failed read.
  std::optional<SerTicks> FrameStamp(std::int32_t k) const;
  // The file's last-write time, in nanoseconds since 1970-01-01 UTC, for frames without a stamp.
  std::int64_t ModifiedUnixNanoseconds() const { return modified_; }

  // Reads frame k into `frame`, whose storage is reused from one frame to the next. Throws RangeError
  // for k out of range, IoError naming the file on a failed read ("Read beyond end of file" if the
  // file has shrunk).
  void ReadFrame(std::int32_t k, SerFrame& frame) const;
  // Reads frame k's samples as ReadFrame does, into `narrow` for 1 to 8 bits or `wide` for 9 to 16 (the
  // other one is emptied): Width x Planes samples a row, top row first, in the file's plane order.
  void ReadFrameSamples(std::int32_t k, std::vector<std::uint8_t>& narrow, std::vector<std::uint16_t>& wide) const;

 private:
  void ReadExactly(std::uint64_t offset, void* into, std::size_t count) const;

  std::string path_;
  int fd_ = -1;
  SerHeader header_;
  std::int64_t frameBytes_ = 0;
  bool hasTrailer_ = false;
  std::int64_t modified_ = 0;
};

// Frame k's UTC time: its trailer stamp, or the file's last-write time for a frame without one.
SerTicks SerFrameUtc(const SerFile& file, std::int32_t k);

// The top 8 of `depth` significant bits of a sample (held at 255 for a value above the depth).
std::uint8_t TopEightBits(std::uint16_t value, int depth);

// The frame as a 24-bit picture (blue, green, red), the same bytes a 24-bit BMP of those pixels holds:
// mono and Bayer samples as grey, RGB and BGR in their colours; samples of 9 to 16 bits by TopEightBits.
void SerFrameToBitmap(const SerFrame& frame, Bitmap& out);

}  // namespace vantelor
