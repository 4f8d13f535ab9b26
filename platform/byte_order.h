#pragma once

#include <cstdint>

namespace vantelor {

// Integer stores in the byte orders of our file formats: PIC and BMP are little-endian, FITS big-endian.
inline void StoreLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLe32(std::uint8_t* at, std::uint32_t value) {
  StoreLe16(at, static_cast<std::uint16_t>(value & 0xFFFF));
  StoreLe16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void StoreBe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace vantelor
