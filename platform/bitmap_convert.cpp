// The colour of a pixel in every storage format, and the conversions to 8 and to 32 bits.
#include <array>
#include <vector>

#include "platform/bit_masks.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/grey_palette.h"

namespace vantelor {
namespace {

Colour PaletteColour(const std::vector<PaletteEntry>& palette, unsigned index) {
  if (index >= palette.size()) return {};  // an index beyond the colour table is black
  const PaletteEntry& e = palette[index];
  return {e.Red, e.Green, e.Blue};
}

// Bit15: x rrrrr ggggg bbbbb.
Colour Colour555(unsigned v) {
  const auto scale = [](unsigned field) { return static_cast<std::uint8_t>((field << 3) | (field >> 2)); };
  return {scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31)};
}

unsigned Load16(const std::uint8_t* p) { return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8; }

// Decodes whole scan lines; the palette and masks are prepared once for all of them.
class RowDecoder {
 public:
  // Copies the palette into a full 256 entries, black beyond the bitmap's own, so that Decode can
  // index it with any byte without a bounds check. The masks' lookup tables are built here too,
  // which is why one decoder should serve a whole picture.
  explicit RowDecoder(const Bitmap& bitmap)
      : format_(bitmap.Format()),
        width_(static_cast<std::size_t>(bitmap.Width())),
        red_(bitmap.Masks()[0]),
        green_(bitmap.Masks()[1]),
        blue_(bitmap.Masks()[2]) {
    const std::vector<PaletteEntry>& palette = bitmap.Palette();
    for (unsigned i = 0; i < palette_.size(); ++i) palette_[i] = PaletteColour(palette, i);
  }

  // Checks no lengths: `line` must be a scan line of the bitmap the decoder was built from, and
  // `out` must hold at least its width in colours.
  void Decode(std::span<const std::uint8_t> line, std::span<Colour> out) const {
    const std::uint8_t* p = line.data();
    switch (format_) {
      case FrameFormat::Device: break;
      case FrameFormat::Bit1:
        // The leftmost pixel is in the highest bit: pixel 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        for (std::size_t x = 0; x < width_; ++x) out[x] = palette_[(p[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case FrameFormat::Bit4:
        // Even pixels are in the high four bits, odd ones in the low four.
        for (std::size_t x = 0; x < width_; ++x) out[x] = palette_[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case FrameFormat::Bit8:
        for (std::size_t x = 0; x < width_; ++x) out[x] = palette_[p[x]];
        break;
      case FrameFormat::Bit15:
        for (std::size_t x = 0; x < width_; ++x) out[x] = Colour555(Load16(p + 2 * x));
        break;
      case FrameFormat::Bit16:
        for (std::size_t x = 0; x < width_; ++x) {
          const unsigned v = Load16(p + 2 * x);
          out[x] = {red_.Extract(v), green_.Extract(v), blue_.Extract(v)};
        }
        break;
      case FrameFormat::Bit24:
        for (std::size_t x = 0; x < width_; ++x) out[x] = {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
        break;
      case FrameFormat::Bit32:
      case FrameFormat::Custom:
        for (std::size_t x = 0; x < width_; ++x) out[x] = {p[4 * x + 2], p[4 * x + 1], p[4 * x]};
        break;
    }
  }

 private:
  FrameFormat format_;
  std::size_t width_;
  MaskChannel red_, green_, blue_;
  std::array<Colour, 256> palette_{};
};

}  // namespace

// ScanLine refuses a bad row before anything else is done. Each call builds a decoder, palette and
// mask tables included, so the conversions below keep one for all their rows instead of calling
// this.
void ScanLineColours(const Bitmap& bitmap, std::int32_t row, std::span<Colour> out) {
  const std::span<const std::uint8_t> line = bitmap.ScanLine(row);
  if (out.size() < static_cast<std::size_t>(bitmap.Width())) throw RangeError();
  RowDecoder(bitmap).Decode(line, out);
}

// Reads the storage directly, with the same results as RowDecoder; a change to how a format is
// decoded has to be made in both.
Colour Bitmap::PixelColour(std::int32_t x, std::int32_t y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) throw RangeError();
  const std::uint8_t* p = pixels_.data() + stride_ * static_cast<std::size_t>(y);
  const auto c = static_cast<std::size_t>(x);
  switch (format_) {
    // Device stores no pixels, so it ends at the throw below.
    case FrameFormat::Device: break;
    case FrameFormat::Bit1: return PaletteColour(palette_, (p[c >> 3] >> (7 - (c & 7))) & 1);
    case FrameFormat::Bit4: return PaletteColour(palette_, (p[c >> 1] >> ((c & 1) ? 0 : 4)) & 15);
    case FrameFormat::Bit8: return PaletteColour(palette_, p[c]);
    case FrameFormat::Bit15: return Colour555(Load16(p + 2 * c));
    case FrameFormat::Bit16: {
      const unsigned v = Load16(p + 2 * c);
      // ExtractOnce works from the mask alone; building a MaskChannel would fill a table of up to
      // 256 entries for each channel of a single pixel.
      return {MaskChannel::ExtractOnce(v, masks_[0]), MaskChannel::ExtractOnce(v, masks_[1]),
              MaskChannel::ExtractOnce(v, masks_[2])};
    }
    case FrameFormat::Bit24: return {p[3 * c + 2], p[3 * c + 1], p[3 * c]};
    case FrameFormat::Bit32:
    case FrameFormat::Custom: return {p[4 * c + 2], p[4 * c + 1], p[4 * c]};
  }
  throw RangeError();
}

// The result is built in a second bitmap because AssignAs8Bit resets its target before it reads
// the source.
void Bitmap::ConvertTo8Bit() {
  if (format_ == FrameFormat::Bit8) return;
  Bitmap result;
  result.AssignAs8Bit(*this);
  *this = std::move(result);
}

// `source` must not be this picture: the Reset below would wipe its size and pixels before they
// were read.
void Bitmap::AssignAs8Bit(const Bitmap& source) {
  // One entry for each possible sum of three bytes, 0 to 765, so no pixel needs a division or a
  // palette search.
  const std::array<std::uint8_t, 766>& greyIndex = GreyIndexBySum();
  Reset(FrameFormat::Bit8, source.width_, source.height_);
  SetPalette(GreyCameraPalette());
  const auto width = static_cast<std::size_t>(source.width_);
  const RowDecoder decoder(source);
  std::vector<Colour> colours(width);
  for (std::int32_t y = 0; y < source.height_; ++y) {
    const std::uint8_t* src = source.ScanLine(y).data();
    std::uint8_t* dst = MutableScanLine(y).data();
    // The byte formats skip the colour buffer: these loops are the hot path of colour mode 0.
    if (source.format_ == FrameFormat::Bit24) {
      // Only the sum counts, so the order of the channels does not matter: bytes 10, 20, 30 look
      // up entry 60.
      for (std::size_t x = 0; x < width; ++x) dst[x] = greyIndex[src[3 * x] + src[3 * x + 1] + src[3 * x + 2]];
    } else if (source.format_ == FrameFormat::Bit32 || source.format_ == FrameFormat::Custom) {
      for (std::size_t x = 0; x < width; ++x) dst[x] = greyIndex[src[4 * x] + src[4 * x + 1] + src[4 * x + 2]];
    } else {
      // The colour buffer is sized once to the width and overwritten on each row.
      decoder.Decode(source.ScanLine(y), colours);
      for (std::size_t x = 0; x < width; ++x) {
        dst[x] = greyIndex[static_cast<std::size_t>(colours[x].Red) + colours[x].Green + colours[x].Blue];
      }
    }
  }
}

// Three formats finish without converting a pixel. The others are decoded into a second bitmap
// that then replaces this one, so the source rows stay readable throughout.
void Bitmap::ConvertTo32Bit() {
  switch (format_) {
    case FrameFormat::Bit32: return;
    case FrameFormat::Custom:  // already stored as 32-bit blue, green, red, 0
      // Only the label and the palette change; the pixel bytes stay where they are.
      format_ = FrameFormat::Bit32;
      palette_.clear();
      return;
    case FrameFormat::Device: Reset(FrameFormat::Bit32, 0, 0); return;
    default: break;
  }
  Bitmap result;
  // Has to be the zeroing Reset: the loops below write three bytes of every four and count on the
  // fourth being 0 already.
  result.Reset(FrameFormat::Bit32, width_, height_);
  const auto width = static_cast<std::size_t>(width_);
  const RowDecoder decoder(*this);
  std::vector<Colour> colours(width);
  for (std::int32_t y = 0; y < height_; ++y) {
    std::uint8_t* dst = result.MutableScanLine(y).data();
    if (format_ == FrameFormat::Bit24) {  // already blue, green, red: only the fourth byte is added
      const std::uint8_t* src = ScanLine(y).data();
      for (std::size_t x = 0; x < width; ++x) {
        dst[4 * x] = src[3 * x];
        dst[4 * x + 1] = src[3 * x + 1];
        dst[4 * x + 2] = src[3 * x + 2];
      }
      continue;
    }
    decoder.Decode(ScanLine(y), colours);
    for (std::size_t x = 0; x < width; ++x) {
      // Colour holds red first, the storage blue first, so the fields are placed one by one.
      dst[4 * x] = colours[x].Blue;
      dst[4 * x + 1] = colours[x].Green;
      dst[4 * x + 2] = colours[x].Red;
    }
  }
  *this = std::move(result);
}

}  // namespace vantelor
