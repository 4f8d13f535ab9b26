#include "platform/bmp_rle.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace vantelor {
namespace {

// Puts `count` 4-bit pixels into a row from pixel x on; pixel k takes next(k).
template <class Next>
void PutNibbles(std::uint8_t* row, std::int64_t x, std::int64_t count, Next next) {
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t px = x + k;
    std::uint8_t& byte = row[px >> 1];
    const std::uint8_t v = next(k) & 0x0F;
    byte = (px & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | v) : static_cast<std::uint8_t>((byte & 0x0F) | (v << 4));
  }
}

// One walk over the data with every check; pixels are stored only when `Store` is true (`out` is then
// the picture, Reset at its size), so that a walk without storing proves the data sound before the
// picture is allocated.
template <bool Store>
void WalkRle(std::span<const std::uint8_t> data, int bitsPerPixel, std::int64_t width, std::int64_t height,
             Bitmap* out) {
  // Some encoders (ImageMagick among them) run each row on into its padding, up to the 4-byte boundary:
  // that much is accepted and dropped, a run beyond it refused.
  const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
  const std::int64_t rowLimit = stride * 8 / bitsPerPixel;
  const std::size_t size = data.size();
  std::size_t pos = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;  // counted from the bottom row, as the file stores them

  const auto row = [&]() { return out->MutableScanLine(static_cast<std::int32_t>(height - 1 - y)).data(); };
  const auto fits = [&](std::int64_t count) { return y < height && x + count <= rowLimit; };
  // How many of `count` pixels from x on lie inside the picture.
  const auto kept = [&](std::int64_t count) { return x >= width ? 0 : std::min(count, width - x); };

  while (true) {
    if (pos + 2 > size) {
      // Some writers leave out the final end-of-bitmap after the last end-of-line.
      if (pos == size && y >= height) return;
      throw BitmapError::NotValid(BitmapFault::RleEnd);
    }
    const std::uint8_t first = data[pos];
    const std::uint8_t second = data[pos + 1];
    pos += 2;

    if (first > 0) {  // encoded run: `first` pixels of `second` (RLE4: its two nibbles in turn)
      if (!fits(first)) throw BitmapError::NotValid(BitmapFault::RleRun);
      if constexpr (!Store) {
      } else if (bitsPerPixel == 8) {
        std::memset(row() + x, second, static_cast<std::size_t>(kept(first)));
      } else {
        const std::uint8_t hi = second >> 4;
        const std::uint8_t lo = second & 0x0F;
        PutNibbles(row(), x, kept(first), [&](std::int64_t k) { return (k & 1) ? lo : hi; });
      }
      x += first;
      continue;
    }

    switch (second) {
      case 0:  // end of line
        if (y >= height) throw BitmapError::NotValid(BitmapFault::RleRun);
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta: move right and up
        if (pos + 2 > size) throw BitmapError::NotValid(BitmapFault::RleEnd);
        x += data[pos];
        y += data[pos + 1];
        pos += 2;
        if (y >= height || x > rowLimit) throw BitmapError::NotValid(BitmapFault::RleDelta);
        break;
      }
      default: {  // absolute run of `second` pixels, padded to a 16-bit boundary
        const std::int64_t count = second;
        const std::size_t bytes = bitsPerPixel == 8 ? second : (second + 1u) / 2;
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        if (!fits(count)) throw BitmapError::NotValid(BitmapFault::RleRun);
        if (padded > size - pos) throw BitmapError::NotValid(BitmapFault::RleEnd);
        const std::uint8_t* src = data.data() + pos;
        if constexpr (!Store) {
        } else if (bitsPerPixel == 8) {
          std::memcpy(row() + x, src, static_cast<std::size_t>(kept(count)));
        } else {
          PutNibbles(row(), x, kept(count), [&](std::int64_t k) {
            const std::uint8_t b = src[k >> 1];
            return static_cast<std::uint8_t>((k & 1) ? b & 0x0F : b >> 4);
          });
        }
        x += count;
        pos += padded;
        break;
      }
    }
  }
}

}  // namespace

void CheckRle(std::span<const std::uint8_t> data, int bitsPerPixel, std::int64_t width, std::int64_t height) {
  WalkRle<false>(data, bitsPerPixel, width, height, nullptr);
}

void DecodeRle(std::span<const std::uint8_t> data, int bitsPerPixel, Bitmap& out) {
  WalkRle<true>(data, bitsPerPixel, out.Width(), out.Height(), &out);
}

}  // namespace vantelor
