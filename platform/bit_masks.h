#pragma once

#include <array>
#include <cstdint>

namespace vantelor {

// One colour channel of a BMP bit-field pixel: its mask, and how to bring the field to 8 bits.
// Fields narrower than 8 bits are scaled by repeating their bits (5 bits: (v << 3) | (v >> 2)),
// wider ones keep their top 8 bits; an empty mask gives 0.
class MaskChannel {
 public:
  explicit MaskChannel(std::uint32_t mask);

  // The same without a table, for a single pixel.
  static std::uint8_t ExtractOnce(std::uint32_t pixel, std::uint32_t mask);

  std::uint8_t Extract(std::uint32_t pixel) const {
    std::uint32_t v = (pixel & mask_) >> shift_;
    return scale_[(v >> drop_) & 0xFF];
  }

 private:
  std::uint32_t mask_;
  int shift_ = 0;  // position of the lowest mask bit
  int drop_ = 0;   // low bits dropped from fields wider than 8 bits
  std::array<std::uint8_t, 256> scale_{};
};

// An n-bit value (n from 1 to 8) scaled to 8 bits by bit repetition.
std::uint8_t ReplicateBits(std::uint32_t value, int bits);

}  // namespace vantelor
