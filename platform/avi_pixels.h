#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/bitmap.h"
#include "platform/riff.h"
#include "platform/ser_file.h"

namespace vantelor {

// The uncompressed layouts of video frames that we read.
enum class AviPixels {
  Palette8,  // BI_RGB 8-bit indices into the stream's palette
  Rgb555,    // BI_RGB 16-bit: x, then 5 bits each of red, green, blue
  Bgr24,     // BI_RGB 24-bit
  Bgrx32,    // BI_RGB 32-bit, the fourth byte unused
  Grey8,     // Y800, Y8, GREY
  Grey16,    // Y16: 16-bit little-endian samples
  Yuy2,      // 4:2:2 packed Y0 U Y1 V
  Uyvy,      // 4:2:2 packed U Y0 V Y1
  I420,      // 4:2:0 planes Y, U, V
  Yv12,      // 4:2:0 planes Y, V, U
};

// How the frames of a video stream are laid out, from its BITMAPINFOHEADER.
struct AviVideoFormat {
  AviPixels Pixels = AviPixels::Grey8;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool BottomUp = false;  // BI_RGB rows with a positive biHeight run from the bottom scan line up
  // Palette8: blue, green, red, unused per entry; entries the stream does not give are black.
  std::array<std::uint8_t, 4 * 256> Palette{};
  bool GreyPalette = false;  // every entry has red = green = blue
};

inline constexpr std::int64_t kAviMaxDimension = std::int64_t{1} << 16;
inline constexpr std::int64_t kAviMaxFrameBytes = std::int64_t{1} << 30;

// The layout for a compression code and bit count. A compressed codec, or a bit count that the code
// does not come in, throws AviError: "codec MJPG non pris en charge : seules les vidéos non compressées
// sont lues".
AviPixels AviPixelsFor(FourCc compression, int bitCount);

// The bytes of one frame with rows packed end to end, and with rows padded as most writers store them:
// BI_RGB rows to 4 bytes as a DIB holds them, 4:2:2 rows to a whole last pair (the same for the others).
std::int64_t AviPackedFrameBytes(const AviVideoFormat& format);
std::int64_t AviPaddedFrameBytes(const AviVideoFormat& format);

// The bytes from one row to the next, packed or padded (see above); of the Y plane for I420 and YV12.
std::size_t AviRowStride(const AviVideoFormat& format, bool padded);

// Whether a frame read with this layout gives three colour planes: always for BI_RGB but a grey palette,
// for the YUV layouts only when `yuvAsColour`.
bool AviGivesColour(const AviVideoFormat& format, bool yuvAsColour);

// Decodes one frame's bytes (`rowStride` bytes from one row to the next; see AviRowStride) into its
// 24-bit picture, the bytes a 24-bit BMP of the pixels holds (blue, green, red, scan line 0 at the top),
// and tells in `samples` what the frame is: RGB, or grey. YUV layouts give their Y plane as grey, or with
// `yuvAsColour` RGB by BT.601 (limited range, chroma from the sample that covers the pixel). Y16 frames
// keep their 16-bit samples in `samples` (the picture holding their top 8 bits); the other frames' samples
// are the picture's, and `samples` only describes them. `bytes` must hold the frame (the caller checks).
void DecodeAviFrame(std::span<const std::uint8_t> bytes, std::size_t rowStride, const AviVideoFormat& format,
                    bool yuvAsColour, Bitmap& picture, SerFrame& samples);

// BT.601 limited range to 8-bit red, green, blue, each rounded and held within 0 to 255.
std::array<std::uint8_t, 3> Bt601ToRgb(int y, int u, int v);

}  // namespace vantelor
