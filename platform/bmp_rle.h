#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace vantelor {

// Decodes BI_RLE8 (bitsPerPixel 8) or BI_RLE4 (4) data into `out`, already Reset to Bit8 or Bit4 at the
// picture's size (pixels the data skips stay index 0). The data's rows run bottom-up. Pixels in a row's
// padding (up to its 4-byte boundary) are dropped; a run beyond that, a move past the frame, or data that
// stops before the end of the bitmap throws BitmapError::NotValid. Every step consumes input, so the work
// is bounded by the data's size.
void DecodeRle(std::span<const std::uint8_t> data, int bitsPerPixel, Bitmap& out);

// The same checks for a picture of width x height, storing nothing: data that passes decodes without
// error, so the picture need not be allocated for data that lies about it.
void CheckRle(std::span<const std::uint8_t> data, int bitsPerPixel, std::int64_t width, std::int64_t height);

}  // namespace vantelor
