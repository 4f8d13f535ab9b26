#pragma once

namespace vantelor {

// The pixel format of a frame, decided from its BMP header.
enum class FrameFormat {
  Device,  // an empty bitmap
  Bit1,
  Bit4,
  Bit8,
  Bit15,   // 16 bits per pixel without colour masks (5-5-5)
  Bit16,   // 16 bits per pixel with colour masks whose green mask is 0x07E0
  Bit24,   // blue, green, red
  Bit32,   // blue, green, red and an unread fourth byte; no colour masks
  Custom,  // anything else: other 16-bit masks, 32 bits with masks, 2 or 64 bits
};

}  // namespace vantelor
