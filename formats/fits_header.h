#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantelor {

// FITS files are made of 2880-byte blocks; a header block holds 36 cards of 80 columns.
constexpr std::size_t kFitsBlockSize = 2880;
constexpr std::size_t kFitsCardWidth = 80;
constexpr int kFitsSlotCount = 36;

// One header block: 36 card slots, all blanks until cards are put into them.
struct FitsHeader {
  FitsHeader() { Bytes.fill(' '); }
  std::array<std::uint8_t, kFitsBlockSize> Bytes;
};

// Makes slot `slot` (1 to 36) hold `text` from column 1: the text as printable ASCII (ToFitsAscii), cut
// to its first 80 characters, and blanks behind it up to column 80.
void PutCard(FitsHeader& header, int slot, std::string_view text);

// "KEYWORD =" and the integer right-justified so that its last digit stands in column 30.
std::string IntegerCard(std::string_view keyword, long long value);
// "KEYWORD = '...'" with the value from column 12 as printable ASCII, each single quote doubled as the
// FITS standard requires, and the closing quote right behind the last character. A value too long for
// one card is cut so that the closing quote stands in column 80 at the latest, never inside a doubled
// quote.
std::string TextCard(std::string_view keyword, std::string_view utf8Value);

}  // namespace vantelor
