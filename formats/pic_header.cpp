/*
 * Builds the fixed-size PIC header in memory, field by field. InitPicHeader has to run first
 * because it overwrites every byte; the other setters then replace just their own fields, so their
 * order among themselves is free. Text passes through PutPicText, which cuts or pads it to its
 * field.
 */
#include "formats/pic_header.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {

void InitPicHeader(PicHeader& header, std::int32_t frameWidth, std::int32_t frameHeight, int colourMode) {
  // Checked before the first write, so a throw leaves the header as it was. Negative sizes down to
  // -32768 pass.
  if (frameWidth < -32768 || frameWidth > 32767 || frameHeight < -32768 || frameHeight > 32767) {
    throw RangeError();
  }
  std::uint8_t* h = header.Bytes.data();
  // Zero fields first, then the text areas blank, then the fixed and frame values.
  header.Bytes.fill(0);
  std::fill(h + kPicNameOffset, h + kPicWidthOffset, std::uint8_t{' '});
  std::fill(h + kPicDateOffset, h + kPicMaxValueOffset, std::uint8_t{' '});
  std::fill(h + kPicObservationOffset, h + kPicHeaderSize, std::uint8_t{' '});
  h[0] = 252;
  h[1] = 49;
  StoreLe16(h + 2, static_cast<std::uint16_t>(kPicHeaderSize));
  StoreLe16(h + kPicWidthOffset, static_cast<std::uint16_t>(frameWidth));
  StoreLe16(h + kPicHeightOffset, static_cast<std::uint16_t>(frameHeight));
  StoreLe16(h + 72, 16);
  StoreLe16(h + 74, 3);
  StoreLe16(h + 92, 1);
  StoreLe16(h + kPicMaxValueOffset, colourMode == 0 ? 63 : 255);
}

void PutPicMaxValue(PicHeader& header, std::uint16_t maxValue) {
  StoreLe16(header.Bytes.data() + kPicMaxValueOffset, maxValue);
}

// Does no bounds check: the caller must keep offset + length within the header.
void PutPicText(PicHeader& header, std::size_t offset, std::size_t length, std::string_view bytes) {
  std::uint8_t* field = header.Bytes.data() + offset;
  const std::size_t n = std::min(length, bytes.size());
  std::transform(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), field,
                 [](char c) { return static_cast<std::uint8_t>(c); });
  // Clears what a longer earlier text left behind; 8 bytes in a 10-byte field get two blanks.
  std::fill(field + n, field + length, std::uint8_t{' '});
}

void PutPicObservationTime(PicHeader& header, std::string_view dateText, std::string_view timeText) {
  const std::string date = ToWindows1252(dateText);
  const std::string time = ToWindows1252(timeText);
  PutPicText(header, kPicDateOffset, kPicDateLength, date);
  PutPicText(header, kPicTimeOffset, kPicTimeLength, time);
  PutPicText(header, kPicObservationOffset, kPicDateLength, date);
  header.Bytes[kPicObservationOffset + 10] = ' ';
  PutPicText(header, kPicObservationOffset + 11, kPicTimeLength, time);
  // The pieces take 10 + 1 + 8 + 5 = 24 bytes, ending at 154, where the layer text starts.
  PutPicText(header, kPicObservationOffset + 19, 5, " UTC ");
}

void PutPicComment(PicHeader& header, std::string_view comment) {
  const std::string bytes = ToWindows1252(comment);
  // Measured after conversion, and thrown here because PutPicText would silently cut the comment.
  if (bytes.size() > kPicCommentLength) throw RangeError();
  PutPicText(header, kPicCommentOffset, kPicCommentLength, bytes);
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\:");
  // The result points into `path`, and is empty when `path` ends in a separator.
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void PutPicFileName(PicHeader& header, std::string_view path) {
  PutPicText(header, kPicNameOffset, kPicNameLength, ToWindows1252(FileNameOf(path)));
}

}  // namespace vantelor
