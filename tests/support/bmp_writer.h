#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace vantelor::testing {

// What a test BMP looks like: bit count, size, header version, compression, palette and masks.
struct BmpSpec {
  int BitCount = 24;
  std::int32_t Width = 1;
  std::int32_t Height = 1;    // written as -Height when TopDown
  bool TopDown = false;        // not for the OS/2 core header, which has no top-down form
  std::uint32_t HeaderSize = 40;  // 12 (OS/2 core), 16 and 64 (OS/2 2.x), 40 (INFO), 52, 56, 108 (V4), 124 (V5)
  std::uint32_t Compression = 0;  // 0 BI_RGB, 3 BI_BITFIELDS, 6 BI_ALPHABITFIELDS
  std::vector<PaletteEntry> Palette;
  std::array<std::uint32_t, 4> Masks{};  // red, green, blue, alpha (bit fields only)
};

// Encodes an uncompressed BMP. `pixel(x, y)`, y = 0 at the top, returns the raw pixel value:
// a palette index, a packed 16- or 32-bit value, or 0xRRGGBB for 24 bits.
std::vector<std::uint8_t> EncodeBmp(const BmpSpec& spec, const std::function<std::uint32_t(int, int)>& pixel);

// A 24-bit bottom-up BMP from colours.
std::vector<std::uint8_t> EncodeBmp24(std::int32_t width, std::int32_t height,
                                      const std::function<Colour(int, int)>& colour);

// A BMP whose pixel data is `rle` exactly: BI_RLE8 when BitCount is 8, BI_RLE4 when it is 4. The rest
// of `spec` as for EncodeBmp (Compression and TopDown are ignored; the height is written positive).
std::vector<std::uint8_t> EncodeRleBmp(const BmpSpec& spec, const std::vector<std::uint8_t>& rle);

// Overwrite a little-endian field of a file in place, for lying headers.
void PatchLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);
void PatchLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace vantelor::testing
