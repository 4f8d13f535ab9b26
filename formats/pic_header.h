#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantelor {

// The fixed 290-byte header in front of the samples of every PIC file. Integers are stored low byte
// first; text areas hold Windows-1252 bytes with neither length nor terminator, blank-filled.
constexpr std::size_t kPicHeaderSize = 290;

constexpr std::size_t kPicNameOffset = 4;
constexpr std::size_t kPicNameLength = 32;
constexpr std::size_t kPicWidthOffset = 68;
constexpr std::size_t kPicHeightOffset = 70;
constexpr std::size_t kPicDateOffset = 94;
constexpr std::size_t kPicTimeOffset = 104;
constexpr std::size_t kPicMaxValueOffset = 118;
constexpr std::size_t kPicObservationOffset = 130;
constexpr std::size_t kPicLayerTextOffset = 154;
constexpr std::size_t kPicCommentOffset = 210;
constexpr std::size_t kPicCommentLength = 80;

constexpr std::size_t kPicDateLength = 10;  // "yyyy-mm-dd"
constexpr std::size_t kPicTimeLength = 8;   // "hh:mm:ss"

struct PicHeader {
  std::array<std::uint8_t, kPicHeaderSize> Bytes{};
};

// Fills the whole header: fixed values, blanks in every text area, the frame's size and the largest
// sample value of the colour mode. Throws RangeError when a size does not fit a signed 16-bit field.
void InitPicHeader(PicHeader& header, std::int32_t frameWidth, std::int32_t frameHeight, int colourMode);

// The largest sample value field, for samples deeper than the colour mode's.
void PutPicMaxValue(PicHeader& header, std::uint16_t maxValue);

// Puts 8-bit text at `offset`, cut to `length` bytes, blanks after it up to `length`.
void PutPicText(PicHeader& header, std::size_t offset, std::size_t length, std::string_view bytes);

// The date and time fields and the observation text up to and including " UTC ".
void PutPicObservationTime(PicHeader& header, std::string_view dateText, std::string_view timeText);

// The comment field. Throws RangeError when the comment takes more than 80 Windows-1252 bytes.
void PutPicComment(PicHeader& header, std::string_view comment);

// The file name field: the name of `path` without its folder, cut to 32 bytes.
void PutPicFileName(PicHeader& header, std::string_view path);

// The part of a path after its last "/", "\" or ":".
std::string_view FileNameOf(std::string_view path);

}  // namespace vantelor
