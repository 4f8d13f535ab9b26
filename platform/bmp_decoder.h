#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/bitmap.h"

namespace vantelor {

// Limits a header must keep to before anything is allocated.
inline constexpr std::int64_t MaxBmpDimension = std::int64_t{1} << 20;        // width and height each
inline constexpr std::int64_t MaxBmpPixels = (std::int64_t{1} << 30) / 4;     // 1 GiB at 32 bits
inline constexpr std::int64_t MaxRlePixelsPerByte = 256;                       // of RLE data

// What the first bytes of a BMP file say, enough to judge the picture before the rest is read.
struct BmpSummary {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  FrameFormat Format = FrameFormat::Device;  // as DecodeBmp will give it
  // No valid file needs more of its bytes than this: the decoder reads nothing beyond.
  std::uint64_t BytesNeeded = 0;
  std::uint64_t PixelOffset = 0;  // where the pixels start
  bool Rle = false;               // RLE8 or RLE4: only decoding the pixels checks them
};

// The summary of the header at the start of `prefix`, or nothing when the header is cut short or one
// that DecodeBmp refuses anyway. The prefix needs 70 bytes at most.
std::optional<BmpSummary> PeekBmp(std::span<const std::uint8_t> prefix);

// Every check DecodeBmp makes of a file of `size` bytes, raising what it raises, from the file's first
// bytes in `head`, which must hold the file up to its pixels (4096 bytes at least, or the whole file),
// without a look at the pixels: true. False for an RLE file, whose pixels only its decoding checks.
bool CheckBmpWithoutPixels(std::span<const std::uint8_t> head, std::uint64_t size);

// Where the rows of an uncompressed file lie, for a reader that puts them straight into the picture.
struct BmpRows {
  std::uint64_t PixelOffset = 0;
  std::size_t Bytes = 0;     // the rows as stored, end to end: as many bytes as the picture holds
  std::size_t RowBytes = 0;  // the bytes of a row before its padding
  std::uint8_t LastByteMask = 0xFF;
  bool TopDown = false;
};
// For a file of `size` bytes whose first bytes `head` holds as CheckBmpWithoutPixels needs them, and
// whose rows are stored as a picture holds them (not RLE, not a format decoded pixel by pixel): every
// check DecodeBmp makes, raising what it raises, then `out` shaped for the picture (format, size,
// palette, masks). The caller puts the file's Bytes from PixelOffset at the start of out's rows and
// calls FinishBmpRows; `out` is then what DecodeBmpInto makes of the file.
BmpRows ShapeForBmpRows(std::span<const std::uint8_t> head, std::uint64_t size, Bitmap& out);
void FinishBmpRows(const BmpRows& rows, Bitmap& out);

// Decodes a whole BMP file held in memory. Every header version (OS/2 core and v2, INFO, V2 to V5),
// 1, 2, 4, 8, 16, 24 and 32 bits, BI_RGB, RLE4, RLE8, BI_BITFIELDS and BI_ALPHABITFIELDS, either row
// order. Anything else, and anything short, lying or out of bounds, throws BitmapError::NotValid.
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);
// The same into `out`, whose storage is reused; after a throw `out` holds a part of the picture.
void DecodeBmpInto(std::span<const std::uint8_t> bytes, Bitmap& out);

}  // namespace vantelor
