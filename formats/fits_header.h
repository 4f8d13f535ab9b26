#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// FITS files are made of 2880-byte blocks; a header block holds 36 cards of 80 columns.
constexpr std::size_t kFitsBlockSize = 2880;
constexpr std::size_t kFitsCardWidth = 80;
constexpr std::size_t kFitsCardsPerBlock = kFitsBlockSize / kFitsCardWidth;

// One header card: a keyword with a typed value and an optional comment, or a commentary card
// (COMMENT, HISTORY) whose free text follows the keyword's eight columns.
struct FitsCard {
  enum class Kind { Commentary, Logical, Integer, Real, Text };

  std::string Keyword;
  Kind Type = Kind::Commentary;
  bool Logical = false;
  long long Integer = 0;
  std::string Text;  // the text value, the real value's digits in fixed format, or the commentary text
  std::string Comment;

  static FitsCard Commentary(std::string_view keyword, std::string_view text);
  static FitsCard LogicalValue(std::string_view keyword, bool value, std::string_view comment = {});
  static FitsCard IntegerValue(std::string_view keyword, long long value, std::string_view comment = {});
  // `digits` is the value as it is to stand, right-justified to column 30 ("0.04", "120.0").
  static FitsCard RealValue(std::string_view keyword, std::string_view digits, std::string_view comment = {});
  static FitsCard TextValue(std::string_view keyword, std::string_view utf8Value, std::string_view comment = {});

  // The card's columns as printable ASCII (ToFitsAscii), at most 80 of them and without the blanks
  // behind. A value card's comment follows " / ", its slash in column 32 behind a short value.
  std::string Image() const;
};

// A header as a list of cards, written as as many blocks as the cards and END need.
class FitsHeader {
 public:
  void Add(FitsCard card) { cards_.push_back(std::move(card)); }
  // Puts `card` before card `index` (Size() puts it last).
  void Insert(std::size_t index, FitsCard card) {
    cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(std::min(index, cards_.size())), std::move(card));
  }
  std::size_t Size() const { return cards_.size(); }
  FitsCard& operator[](std::size_t index) { return cards_.at(index); }
  const FitsCard& operator[](std::size_t index) const { return cards_.at(index); }

  // The cards, each padded with blanks to 80 columns, then END, then blank cards up to a whole block.
  std::vector<std::uint8_t> Bytes() const;

 private:
  std::vector<FitsCard> cards_;
};

// The cards a primary image header begins with, derived from the image's shape: SIMPLE, BITPIX, NAXIS
// and NAXIS1 to NAXISn, the fastest axis first.
FitsHeader PrimaryImageHeader(int bitpix, std::span<const std::int64_t> axes);

// "KEYWORD =" and the integer right-justified so that its last digit stands in column 30.
std::string IntegerCard(std::string_view keyword, long long value);
// "KEYWORD = '...'" with the value from column 12 as printable ASCII, each single quote doubled as the
// FITS standard requires, and the closing quote right behind the last character. A value too long for
// one card is cut so that the closing quote stands in column 80 at the latest, never inside a doubled
// quote.
std::string TextCard(std::string_view keyword, std::string_view utf8Value);

}  // namespace vantelor
