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

// Decodes a whole BMP file held in memory. Every header version (OS/2 core and v2, INFO, V2 to V5),
// 1, 2, 4, 8, 16, 24 and 32 bits, BI_RGB, RLE4, RLE8, BI_BITFIELDS and BI_ALPHABITFIELDS, either row
// order. Anything else, and anything short, lying or out of bounds, throws BitmapError::NotValid.
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);
// The same into `out`, whose storage is reused; after a throw `out` holds a part of the picture.
void DecodeBmpInto(std::span<const std::uint8_t> bytes, Bitmap& out);

}  // namespace vantelor
