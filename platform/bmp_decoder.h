#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace vantelor {

// Limits a header must keep to before anything is allocated.
inline constexpr std::int64_t MaxBmpDimension = std::int64_t{1} << 20;        // width and height each
inline constexpr std::int64_t MaxBmpPixels = (std::int64_t{1} << 30) / 4;     // 1 GiB at 32 bits
inline constexpr std::int64_t MaxRlePixelsPerByte = 256;                       // of RLE data

// Decodes a whole BMP file held in memory. Every header version (OS/2 core and v2, INFO, V2 to V5),
// 1, 2, 4, 8, 16, 24 and 32 bits, BI_RGB, RLE4, RLE8, BI_BITFIELDS and BI_ALPHABITFIELDS, either row
// order. Anything else, and anything short, lying or out of bounds, throws BitmapError::NotValid.
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);
// The same into `out`, whose storage is reused; after a throw `out` holds a part of the picture.
void DecodeBmpInto(std::span<const std::uint8_t> bytes, Bitmap& out);

}  // namespace vantelor
