#include "platform/bit_masks.h"

#include <bit>

namespace vantelor {

std::uint8_t ReplicateBits(std::uint32_t value, int bits) {
  std::uint32_t result = 0;
  for (int pos = 8 - bits;; pos -= bits) {
    result |= pos >= 0 ? value << pos : value >> -pos;
    if (pos <= 0) break;
  }
  return static_cast<std::uint8_t>(result);
}

std::uint8_t MaskChannel::ExtractOnce(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = 32 - std::countl_zero(mask) - shift;
  const std::uint32_t v = (pixel & mask) >> shift;
  return bits > 8 ? static_cast<std::uint8_t>(v >> (bits - 8)) : ReplicateBits(v, bits);
}

MaskChannel::MaskChannel(std::uint32_t mask) : mask_(mask) {
  if (mask == 0) return;  // scale_ stays all zero
  shift_ = std::countr_zero(mask);
  // A mask with holes is read as the span from its lowest to its highest bit.
  const int bits = 32 - std::countl_zero(mask) - shift_;
  drop_ = bits > 8 ? bits - 8 : 0;
  const int kept = bits > 8 ? 8 : bits;
  for (std::uint32_t v = 0; v < (1u << kept); ++v) scale_[v] = ReplicateBits(v, kept);
}

}  // namespace vantelor
