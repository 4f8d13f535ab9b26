#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ser_time.h"

namespace vantelor {

// The SER v3 header: 178 bytes, every integer little-endian.
//   0 FileID "LUCAM-RECORDER" (14)   14 LuID   18 ColorID   22 LittleEndian   26 ImageWidth
//  30 ImageHeight   34 PixelDepthPerPlane   38 FrameCount   (int32 each)
//  42 Observer   82 Instrument   122 Telescope   (40 bytes each, blank-filled)
// 162 DateTime (local)   170 DateTime_UTC   (int64 ticks each)
// Then FrameCount frames, top row first, planes interleaved; then optionally FrameCount int64 UTC stamps.
inline constexpr std::size_t kSerHeaderSize = 178;
inline constexpr std::size_t kSerTextSize = 40;
// Width and height each; a frame also keeps to kSerMaxFrameBytes.
inline constexpr std::int64_t kSerMaxDimension = std::int64_t{1} << 16;
inline constexpr std::int64_t kSerMaxFrameBytes = std::int64_t{1} << 30;

enum class SerColour : std::int32_t {
  Mono = 0,
  BayerRggb = 8,
  BayerGrbg = 9,
  BayerGbrg = 10,
  BayerBggr = 11,
  BayerCyym = 16,
  BayerYcmy = 17,
  BayerYmcy = 18,
  BayerMyyc = 19,
  Rgb = 100,
  Bgr = 101,
};

struct SerHeader {
  std::int32_t LuId = 0;
  SerColour Colour = SerColour::Mono;
  // As stored. Writers disagree on its meaning; SamplesAreLittleEndian() tells how we read it.
  std::int32_t LittleEndian = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t PixelDepthPerPlane = 8;
  std::int32_t FrameCount = 0;
  // Windows-1252 bytes as stored, the trailing blanks and zeros removed.
  std::string Observer;
  std::string Instrument;
  std::string Telescope;
  SerTicks DateTime = 0;
  SerTicks DateTimeUtc = 0;
};

// Whether a ColorID is one of the format's values.
bool IsKnownSerColour(std::int32_t colorId);
// 3 for RGB and BGR, 1 for mono and every Bayer pattern.
int SerPlanes(SerColour colour);
// "RGGB", "GRBG", "GBRG", "BGGR", "CYYM", "YCMY", "YMCY", "MYYC" for the Bayer patterns; empty otherwise.
std::string_view SerBayerPattern(SerColour colour);
// 1 for depths 1 to 8, 2 for 9 to 16.
int SerBytesPerSample(std::int32_t depth);
// Bytes of one frame: width x height x planes x bytes per sample (of a header that ParseSerHeader took).
std::int64_t SerFrameBytes(const SerHeader& header);

// The byte order of 16-bit samples. The published layout says 1 for little-endian, but the first
// programs to write SER used the field the other way round, and the readers that matter (Siril, GoQat)
// and the capture programs since then followed them: 0 marks little-endian samples, anything else
// big-endian. We read it as they do, so that files from those programs (and our own) come out right.
bool SamplesAreLittleEndian(const SerHeader& header);

// Parses and checks a header: the file ID, a known ColorID, a depth of 1 to 16, a width and height of 1
// to kSerMaxDimension, a frame within kSerMaxFrameBytes and, unless `anyCount`, a FrameCount of at least
// 1 (a reader that salvages a damaged file counts the frames itself). Throws SerError.
SerHeader ParseSerHeader(std::span<const std::uint8_t> bytes, bool anyCount = false);
// The 178 bytes of a header; the texts are cut at 40 bytes and blank-filled.
std::array<std::uint8_t, kSerHeaderSize> EncodeSerHeader(const SerHeader& header);

}  // namespace vantelor
