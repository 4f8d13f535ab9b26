/*
 * Typed cards become 80-column text here, and a list of cards becomes whole header blocks. The
 * factories only fill fields; layout waits for Image, which picks the column format by Type,
 * appends the comment, converts to ASCII and cuts. FitsHeader::Bytes calls Image on each card in
 * list order, so a card may still be changed or inserted until then.
 */
#include "formats/fits_header.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace vantelor {
namespace {

// Columns 1 to 8 hold the keyword, column 9 "=" and column 10 a blank.
std::string ValueIndicator(std::string_view keyword) {
  // A longer keyword is cut and a shorter one padded, so "= " lands in columns 9 and 10 either
  // way.
  std::string card(keyword.substr(0, 8));
  card.resize(8, ' ');
  card += "= ";
  return card;
}

// A fixed-format value right-justified in columns 11 to 30.
std::string RightJustified(std::string_view keyword, const std::string& value) {
  std::string card = ValueIndicator(keyword);
  // Twenty columns hold every long long: the lowest, -9223372036854775808, takes exactly 20. A
  // longer real value is not cut and runs past column 30.
  if (value.size() < 20) card.append(20 - value.size(), ' ');
  return card + value;
}

FitsCard ValueCard(std::string_view keyword, FitsCard::Kind kind, std::string_view comment) {
  FitsCard card;
  card.Keyword = keyword;
  card.Type = kind;
  card.Comment = comment;
  return card;
}

}  // namespace

FitsCard FitsCard::Commentary(std::string_view keyword, std::string_view text) {
  FitsCard card = ValueCard(keyword, Kind::Commentary, {});
  card.Text = text;
  return card;
}

FitsCard FitsCard::LogicalValue(std::string_view keyword, bool value, std::string_view comment) {
  FitsCard card = ValueCard(keyword, Kind::Logical, comment);
  card.Logical = value;
  return card;
}

FitsCard FitsCard::IntegerValue(std::string_view keyword, long long value, std::string_view comment) {
  FitsCard card = ValueCard(keyword, Kind::Integer, comment);
  card.Integer = value;
  return card;
}

FitsCard FitsCard::RealValue(std::string_view keyword, std::string_view digits, std::string_view comment) {
  FitsCard card = ValueCard(keyword, Kind::Real, comment);
  card.Text = digits;
  return card;
}

FitsCard FitsCard::TextValue(std::string_view keyword, std::string_view utf8Value, std::string_view comment) {
  FitsCard card = ValueCard(keyword, Kind::Text, comment);
  card.Text = utf8Value;
  return card;
}

std::string FitsCard::Image() const {
  std::string card;
  switch (Type) {
    case Kind::Commentary: {
      card = Keyword.substr(0, 8);
      card.resize(8, ' ');
      card += Text;
      break;
    }
    case Kind::Logical: card = RightJustified(Keyword, Logical ? "T" : "F"); break;
    case Kind::Integer: card = IntegerCard(Keyword, Integer); break;
    case Kind::Real: card = RightJustified(Keyword, Text); break;
    case Kind::Text: card = TextCard(Keyword, Text); break;
  }
  if (Type != Kind::Commentary && !Comment.empty()) {
    // 'UTC' with its quotes ends in column 15 and is padded to 30, which puts the slash in column
    // 32; a text value ending in column 50 gets it in column 52.
    if (card.size() < 30) card.resize(30, ' ');
    card += " / ";
    card += Comment;
  }
  // The cut comes after the conversion, so that the limit counts columns and not UTF-8 bytes.
  std::string ascii = ToFitsAscii(card);
  if (ascii.size() > kFitsCardWidth) ascii.resize(kFitsCardWidth);
  return ascii;
}

std::vector<std::uint8_t> FitsHeader::Bytes() const {
  const std::size_t cards = cards_.size() + 1;  // END
  // END takes a card's place: 35 cards fit one block with it, 36 need a second.
  const std::size_t blocks = (cards + kFitsCardsPerBlock - 1) / kFitsCardsPerBlock;
  std::vector<std::uint8_t> bytes(blocks * kFitsBlockSize, ' ');
  const auto put = [&](std::size_t index, const std::string& image) {
    std::memcpy(bytes.data() + index * kFitsCardWidth, image.data(), std::min(image.size(), kFitsCardWidth));
  };
  for (std::size_t i = 0; i < cards_.size(); ++i) put(i, cards_[i].Image());
  put(cards_.size(), "END");
  return bytes;
}

FitsHeader PrimaryImageHeader(int bitpix, std::span<const std::int64_t> axes) {
  FitsHeader header;
  header.Add(FitsCard::LogicalValue("SIMPLE", true));
  header.Add(FitsCard::IntegerValue("BITPIX", bitpix));
  header.Add(FitsCard::IntegerValue("NAXIS", static_cast<long long>(axes.size())));
  for (std::size_t i = 0; i < axes.size(); ++i) {
    // Two axes fill card indexes 0 to 4. FitsExtensionHeader replaces index 0 and inserts PCOUNT
    // at 5, so this order must hold.
    header.Add(FitsCard::IntegerValue("NAXIS" + std::to_string(i + 1), axes[i]));
  }
  return header;
}

std::string IntegerCard(std::string_view keyword, long long value) {
  return RightJustified(keyword, std::to_string(value));
}

std::string TextCard(std::string_view keyword, std::string_view utf8Value) {
  std::string card = ValueIndicator(keyword);
  card += '\'';
  // Columns 12 to 79 are left for the characters when the closing quote is to stand in column 80.
  const std::size_t room = kFitsCardWidth - card.size() - 1;
  std::size_t used = 0;
  for (const char c : ToFitsAscii(utf8Value)) {
    const std::size_t width = c == '\'' ? 2 : 1;
    // With 67 of the 68 columns used, a quote would need two and ends the loop, so the value
    // closes in column 79. Stopping, not skipping, keeps the result a prefix of the value.
    if (used + width > room) break;
    card.append(width, c);
    used += width;
  }
  card += '\'';
  return card;
}

}  // namespace vantelor
