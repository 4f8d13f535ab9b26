/*
 * Manages the storage of a picture: one block of bytes in which each scan line takes the same
 * stride. Both resets set format, size and stride together, and the scan line accessors rely on
 * these agreeing with the block's length. The spans they return point into that block, so a later
 * reset or Clear can invalidate them.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace vantelor {

int StorageBitsPerPixel(FrameFormat format) {
  switch (format) {
    case FrameFormat::Device: return 0;
    case FrameFormat::Bit1: return 1;
    case FrameFormat::Bit4: return 4;
    case FrameFormat::Bit8: return 8;
    case FrameFormat::Bit15:
    case FrameFormat::Bit16: return 16;
    case FrameFormat::Bit24: return 24;
    case FrameFormat::Bit32:
    case FrameFormat::Custom: return 32;
  }
  return 0;
}

void Bitmap::Reset(FrameFormat format, std::int32_t width, std::int32_t height) {
  ResetForOverwrite(format, width, height);
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}

void Bitmap::ResetForOverwrite(FrameFormat format, std::int32_t width, std::int32_t height) {
  // Checked before any member changes, so a refused size leaves the picture intact.
  if (width < 0 || height < 0) throw BitmapError::NotValid(BitmapFault::Dimensions);
  const std::size_t bits = static_cast<std::size_t>(StorageBitsPerPixel(format));
  format_ = format;
  width_ = width;
  height_ = height;
  // Rounds up to whole 4-byte words: 3 pixels of 24 bits are 72 bits, hence 12 bytes.
  stride_ = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  pixels_.resize(stride_ * static_cast<std::size_t>(height));
  palette_.clear();
  masks_ = {0xF800, 0x07E0, 0x001F};
}

void Bitmap::Clear() {
  format_ = FrameFormat::Device;
  width_ = height_ = 0;
  stride_ = 0;
  pixels_.clear();
  // clear() alone would keep the capacity.
  pixels_.shrink_to_fit();
  palette_.clear();
}

std::span<const std::uint8_t> Bitmap::ScanLine(std::int32_t row) const {
  if (row < 0 || row >= height_) throw RangeError();
  return {pixels_.data() + stride_ * static_cast<std::size_t>(row), stride_};
}

std::span<std::uint8_t> Bitmap::MutableScanLine(std::int32_t row) {
  if (row < 0 || row >= height_) throw RangeError();
  return {pixels_.data() + stride_ * static_cast<std::size_t>(row), stride_};
}

}  // namespace vantelor
