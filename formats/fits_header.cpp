#include "formats/fits_header.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/text.h"

namespace vantelor {
namespace {

// Columns 1 to 8 hold the keyword, column 9 "=" and column 10 a blank.
std::string ValueIndicator(std::string_view keyword) {
  std::string card(keyword.substr(0, 8));
  card.resize(8, ' ');
  card += "= ";
  return card;
}

}  // namespace

void PutCard(FitsHeader& header, int slot, std::string_view text) {
  if (slot < 1 || slot > kFitsSlotCount) throw std::out_of_range("FITS header slot");
  const std::string ascii = ToFitsAscii(text);
  std::uint8_t* card = header.Bytes.data() + static_cast<std::size_t>(slot - 1) * kFitsCardWidth;
  const std::size_t length = std::min(ascii.size(), kFitsCardWidth);
  std::memcpy(card, ascii.data(), length);
  std::memset(card + length, ' ', kFitsCardWidth - length);
}

std::string IntegerCard(std::string_view keyword, long long value) {
  std::string card = ValueIndicator(keyword);
  const std::string digits = std::to_string(value);
  // Fixed format: the value right-justified in columns 11 to 30.
  if (digits.size() < 20) card.append(20 - digits.size(), ' ');
  return card + digits;
}

std::string TextCard(std::string_view keyword, std::string_view utf8Value) {
  std::string card = ValueIndicator(keyword);
  card += '\'';
  // Columns 12 to 79 are left for the characters when the closing quote is to stand in column 80.
  const std::size_t room = kFitsCardWidth - card.size() - 1;
  std::size_t used = 0;
  for (const char c : ToFitsAscii(utf8Value)) {
    const std::size_t width = c == '\'' ? 2 : 1;
    if (used + width > room) break;
    card.append(width, c);
    used += width;
  }
  card += '\'';
  return card;
}

}  // namespace vantelor
