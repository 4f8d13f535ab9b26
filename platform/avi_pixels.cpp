/*
 * Turns the raw bytes of uncompressed video frames into top-down 24-bit pictures. AviPixelsFor
 * first settles the layout from a stream's compression code and bit count, or throws. The size
 * functions then derive frame and row bytes from that layout and the dimensions, in a packed and a
 * padded form, and the stride so found is what DecodeAviFrame needs to step through a frame.
 * Nothing is kept between calls: all state is in the format, the picture and the samples passed
 * in.
 */
#include "platform/avi_pixels.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr FourCc kBiRgb = 0;

// Being noreturn, it lets AviPixelsFor end on a call to it without returning a layout.
[[noreturn]] void Refuse(const std::string& codec) {
  throw AviError("codec " + codec + " non pris en charge : seules les vidéos non compressées sont lues");
}

// Codes 0 to 3 are plain numbers rather than four characters, so they need names of their own to
// be readable in the error text.
std::string CodecName(FourCc compression) {
  switch (compression) {
    case 0: return "BI_RGB";
    case 1: return "RLE8";
    case 2: return "RLE4";
    case 3: return "BITFIELDS";
    default: return FourCcText(compression);
  }
}

// Copying the top bits into the low ones makes the range reach both ends: 31 gives 248 | 7 = 255,
// 16 gives 128 | 4 = 132, and 0 stays 0.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

std::size_t Width(const AviVideoFormat& f) { return static_cast<std::size_t>(f.Width); }
std::size_t Height(const AviVideoFormat& f) { return static_cast<std::size_t>(f.Height); }
// Rounds up, so that an odd last column or row still has a chroma sample: 5 pixels need 3.
std::size_t Half(std::size_t n) { return (n + 1) / 2; }

int BitsPerPixel(AviPixels pixels) {
  switch (pixels) {
    case AviPixels::Palette8: return 8;
    case AviPixels::Rgb555: return 16;
    case AviPixels::Bgr24: return 24;
    case AviPixels::Bgrx32: return 32;
    case AviPixels::Grey8: return 8;
    case AviPixels::Grey16: return 16;
    case AviPixels::Yuy2:
    case AviPixels::Uyvy: return 16;
    case AviPixels::I420:
    // An average: 8 bits of luma plus two chroma planes at a quarter of the samples. It is exact
    // only for even dimensions, so the size functions count the planes of these layouts instead.
    case AviPixels::Yv12: return 12;
  }
  return 8;
}

bool IsBiRgb(AviPixels pixels) {
  return pixels == AviPixels::Palette8 || pixels == AviPixels::Rgb555 || pixels == AviPixels::Bgr24 ||
         pixels == AviPixels::Bgrx32;
}

}  // namespace

// For BI_RGB the bit count alone picks the layout. For the other codes the table fixes both, and
// the bit count only has to agree: YUY2 with 12 bits is refused as "YUY2 12 bits".
AviPixels AviPixelsFor(FourCc compression, int bitCount) {
  if (compression == kBiRgb) {
    switch (bitCount) {
      case 8: return AviPixels::Palette8;
      case 16: return AviPixels::Rgb555;
      case 24: return AviPixels::Bgr24;
      case 32: return AviPixels::Bgrx32;
      default: Refuse("BI_RGB " + std::to_string(bitCount) + " bits");
    }
  }
  struct Known {
    FourCc Code;
    int Bits;
    AviPixels Pixels;
  };
  // Several codes may share one layout. Codes shorter than four characters are padded with spaces,
  // which are part of the comparison.
  static constexpr Known kKnown[] = {
      {MakeFourCc("Y800"), 8, AviPixels::Grey8},  {MakeFourCc("Y8  "), 8, AviPixels::Grey8},
      {MakeFourCc("GREY"), 8, AviPixels::Grey8},  {MakeFourCc("Y16 "), 16, AviPixels::Grey16},
      {MakeFourCc("YUY2"), 16, AviPixels::Yuy2},  {MakeFourCc("UYVY"), 16, AviPixels::Uyvy},
      {MakeFourCc("I420"), 12, AviPixels::I420},  {MakeFourCc("IYUV"), 12, AviPixels::I420},
      {MakeFourCc("YV12"), 12, AviPixels::Yv12},
  };
  for (const Known& known : kKnown) {
    if (known.Code != compression) continue;
    if (known.Bits != bitCount) Refuse(CodecName(compression) + " " + std::to_string(bitCount) + " bits");
    return known.Pixels;
  }
  Refuse(CodecName(compression));
}

// Widened to 64 bits before multiplying, since 65536 x 65536 would already overflow 32 bits. A 5 x
// 3 I420 frame takes 15 bytes of Y and 2 x 3 x 2 of chroma, 27 in all.
std::int64_t AviPackedFrameBytes(const AviVideoFormat& format) {
  const auto w = static_cast<std::int64_t>(format.Width);
  const auto h = static_cast<std::int64_t>(format.Height);
  switch (format.Pixels) {
    case AviPixels::I420:
    case AviPixels::Yv12: return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    default: return w * BitsPerPixel(format.Pixels) / 8 * h;
  }
}

std::int64_t AviPaddedFrameBytes(const AviVideoFormat& format) {
  if (format.Pixels == AviPixels::Yuy2 || format.Pixels == AviPixels::Uyvy) {
    // Two pixels share 4 bytes, so a width of 5 takes 3 pairs, 12 bytes a row, against 10 when
    // packed.
    return 4 * ((static_cast<std::int64_t>(format.Width) + 1) / 2) * format.Height;
  }
  if (!IsBiRgb(format.Pixels)) return AviPackedFrameBytes(format);
  // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, hence 4
  // words or 16 bytes, one of them padding.
  const std::int64_t row = (static_cast<std::int64_t>(format.Width) * BitsPerPixel(format.Pixels) + 31) / 32 * 4;
  return row * format.Height;
}

// Must round exactly as the frame sizes above do: a stride that disagrees with the frame's real
// rows would shift each row further than the last. The planar layouts have no padded form, so
// `padded` is ignored for them.
std::size_t AviRowStride(const AviVideoFormat& format, bool padded) {
  if (format.Pixels == AviPixels::I420 || format.Pixels == AviPixels::Yv12) return Width(format);
  if (format.Pixels == AviPixels::Yuy2 || format.Pixels == AviPixels::Uyvy) {
    return padded ? 4 * Half(Width(format)) : 2 * Width(format);
  }
  const std::size_t bits = Width(format) * static_cast<std::size_t>(BitsPerPixel(format.Pixels));
  return padded && IsBiRgb(format.Pixels) ? (bits + 31) / 32 * 4 : bits / 8;
}

bool AviGivesColour(const AviVideoFormat& format, bool yuvAsColour) {
  switch (format.Pixels) {
    case AviPixels::Palette8: return !format.GreyPalette;
    case AviPixels::Rgb555:
    case AviPixels::Bgr24:
    case AviPixels::Bgrx32: return true;
    case AviPixels::Grey8:
    case AviPixels::Grey16: return false;
    default: return yuvAsColour;
  }
}

void DecodeAviFrame(std::span<const std::uint8_t> bytes, std::size_t rowStride, const AviVideoFormat& format,
                    bool yuvAsColour, Bitmap& picture, SerFrame& samples) {
  const std::size_t width = Width(format);
  const std::size_t height = Height(format);
  const std::uint8_t* data = bytes.data();
  // 16-bit grey goes its own way: the samples are the main result here, and the picture is derived
  // from them.
  if (format.Pixels == AviPixels::Grey16) {
    samples.Reshape(format.Width, format.Height, SerColour::Mono, 16);
    for (std::size_t y = 0; y < height; ++y) {
      const std::uint8_t* in = data + y * rowStride;
      std::uint16_t* out = samples.MutableRow16(static_cast<std::int32_t>(y)).data();
      // Joined low byte first by shifting, so the result does not depend on the host's byte order:
      // 0x34, 0x12 gives 0x1234.
      for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<std::uint16_t>(in[2 * x] | in[2 * x + 1] << 8);
    }
    SerFrameToBitmap(samples, picture);
    return;
  }
  const bool colour = AviGivesColour(format, yuvAsColour);
  samples.Describe(format.Width, format.Height, colour ? SerColour::Rgb : SerColour::Mono, 8);
  // The old pixel bytes survive this call, so the loop below has to write every byte of each line:
  // the layouts write 3 x width, the fill takes the padding after them.
  picture.ResetForOverwrite(FrameFormat::Bit24, format.Width, format.Height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::span<std::uint8_t> line = picture.MutableScanLine(static_cast<std::int32_t>(y));
    std::uint8_t* out = line.data();
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(3 * width), line.end(), std::uint8_t{0});
    // Picture rows always run from the top, so a bottom-up file is read from its end: with 4 rows,
    // picture row 0 comes from file row 3.
    const std::size_t fileRow = format.BottomUp ? height - 1 - y : y;
    const std::uint8_t* in = data + fileRow * rowStride;
    const auto putGrey = [&](std::size_t x, std::uint8_t g) { out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = g; };
    const auto putYuv = [&](std::size_t x, int luma, int u, int v) {
      if (!colour) return putGrey(x, static_cast<std::uint8_t>(luma));
      const std::array<std::uint8_t, 3> rgb = Bt601ToRgb(luma, u, v);
      // Bt601ToRgb returns red first, while the picture stores blue first.
      out[3 * x] = rgb[2];
      out[3 * x + 1] = rgb[1];
      out[3 * x + 2] = rgb[0];
    };
    switch (format.Pixels) {
      case AviPixels::Palette8:
        // Palette entries are 4 bytes in the picture's own order, so the first three are copied as
        // they are. The palette has 256 entries, so no index byte can run past it.
        for (std::size_t x = 0; x < width; ++x) std::copy_n(format.Palette.data() + 4 * in[x], 3, out + 3 * x);
        break;
      case AviPixels::Rgb555:
        for (std::size_t x = 0; x < width; ++x) {
          const unsigned p = in[2 * x] | in[2 * x + 1] << 8;
          out[3 * x] = Widen5(p & 31);
          out[3 * x + 1] = Widen5(p >> 5 & 31);
          out[3 * x + 2] = Widen5(p >> 10 & 31);
        }
        break;
      case AviPixels::Bgr24: std::copy_n(in, 3 * width, out); break;
      case AviPixels::Bgrx32:
        for (std::size_t x = 0; x < width; ++x) std::copy_n(in + 4 * x, 3, out + 3 * x);
        break;
      case AviPixels::Grey8:
        for (std::size_t x = 0; x < width; ++x) putGrey(x, in[x]);
        break;
      case AviPixels::Yuy2:
      case AviPixels::Uyvy: {
        const bool uFirst = format.Pixels == AviPixels::Uyvy;
        const std::size_t yAt = uFirst ? 1 : 0;
        const std::size_t uAt = uFirst ? 0 : 1;
        // With an odd width the last pixel may have no pair of its own (rows of 2 x width bytes): it
        // takes the chroma of the pair before; a single pixel has none.
        const std::size_t wholePairs = rowStride / 4;
        for (std::size_t x = 0; x < width; ++x) {
          // Happens for a single packed pixel, whose row is 2 bytes. Chroma 128 is the neutral
          // value, giving grey.
          if (wholePairs == 0) {
            putYuv(x, in[2 * x + yAt], 128, 128);
            continue;
          }
          // With width 5 and a stride of 10 there are 2 whole pairs, so pixel 4 takes its luma at
          // byte 8 or 9 but its chroma from pair 1. With a stride of 12 it has pair 2 to itself.
          const std::uint8_t* pair = in + 4 * std::min(x / 2, wholePairs - 1);
          putYuv(x, in[2 * x + yAt], pair[uAt], pair[uAt + 2]);
        }
        break;
      }
      case AviPixels::I420:
      case AviPixels::Yv12: {
        const std::size_t chromaPlane = Half(width) * Half(height);
        // Two picture rows share one chroma row. In a 4 x 4 frame, row 2 reads its first chroma at
        // 16 + 1 x 2 = 18 and its second at 22. The Y plane is taken as width x height bytes, so
        // `rowStride` must equal the width here.
        const std::uint8_t* first = data + width * height + (y / 2) * Half(width);
        const std::uint8_t* second = first + chromaPlane;
        const std::uint8_t* u = format.Pixels == AviPixels::I420 ? first : second;
        const std::uint8_t* v = format.Pixels == AviPixels::I420 ? second : first;
        for (std::size_t x = 0; x < width; ++x) putYuv(x, in[x], u[x / 2], v[x / 2]);
        break;
      }
      case AviPixels::Grey16: break;
    }
  }
}

// The 32768 added to the luma term is one half in 16-bit fixed point, shared by all three sums.
// Luma 16 with neutral chroma gives 0 and 235 gives 255; luma 255 would give 278, which the clamp
// holds at 255.
std::array<std::uint8_t, 3> Bt601ToRgb(int y, int u, int v) {
  // 255/219 for luma, 255/224 for chroma, the BT.601 weights; 16 fractional bits, rounded to nearest.
  const int c = 76309 * (y - 16) + 32768;
  const int d = u - 128;
  const int e = v - 128;
  return {Clamp8((c + 104597 * e) >> 16), Clamp8((c - 25675 * d - 53279 * e) >> 16), Clamp8((c + 132201 * d) >> 16)};
}

}  // namespace vantelor
