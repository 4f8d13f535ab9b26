#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vantelor {

// RIFF building blocks: four-character codes and little-endian fields read from a block of bytes,
// every read checked against the block first.
using FourCc = std::uint32_t;

constexpr FourCc MakeFourCc(const char (&text)[5]) {
  return static_cast<FourCc>(static_cast<std::uint8_t>(text[0])) |
         static_cast<FourCc>(static_cast<std::uint8_t>(text[1])) << 8 |
         static_cast<FourCc>(static_cast<std::uint8_t>(text[2])) << 16 |
         static_cast<FourCc>(static_cast<std::uint8_t>(text[3])) << 24;
}

// The code as text with trailing blanks dropped ("MJPG", "Y8"), or "0x%08X" when it is not printable.
std::string FourCcText(FourCc code);

// The refusal of a damaged AVI file: "Fichier AVI non valide : " and the reason.
[[noreturn]] void ThrowDamagedAvi(const std::string& reason);

// Little-endian fields of a block; a read past its end refuses the file with `what` as the reason's
// subject ("en-tête avih incomplet").
class RiffFields {
 public:
  RiffFields(std::span<const std::uint8_t> bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

  std::size_t Size() const { return bytes_.size(); }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(Le(at, 2)); }
  std::uint32_t U32(std::size_t at) const { return static_cast<std::uint32_t>(Le(at, 4)); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::uint64_t U64(std::size_t at) const { return Le(at, 8); }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(Le(at, 1)); }
  std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t count) const;

 private:
  std::uint64_t Le(std::size_t at, std::size_t count) const;

  std::span<const std::uint8_t> bytes_;
  std::string what_;
};

}  // namespace vantelor
