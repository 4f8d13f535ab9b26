/*
 * Renders four-character codes as text and reads little-endian fields from a block of bytes.
 * Integer reads go through Le and from there through the range check in Bytes, which throws before
 * a byte outside the block is touched.
 */
#include "platform/riff.h"

#include <cstdio>

#include "platform/errors.h"

namespace vantelor {

std::string FourCcText(FourCc code) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(code >> (8 * i) & 0xFF);
    if (c < 0x20 || c > 0x7E) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
      return hex;
    }
    text += static_cast<char>(c);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void ThrowDamagedAvi(const std::string& reason) { throw AviError("Fichier AVI non valide : " + reason); }

std::span<const std::uint8_t> RiffFields::Bytes(std::size_t at, std::size_t count) const {
  // Subtracting from the size, rather than adding count to at, keeps a huge count from wrapping
  // round and passing the check.
  if (at > bytes_.size() || count > bytes_.size() - at) ThrowDamagedAvi(what_ + " incomplet");
  return bytes_.subspan(at, count);
}

std::uint64_t RiffFields::Le(std::size_t at, std::size_t count) const {
  const std::span<const std::uint8_t> field = Bytes(at, count);
  std::uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = value << 8 | field[i];
  return value;
}

}  // namespace vantelor
