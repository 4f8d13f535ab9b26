/*
 * Compares FITS header cards with their exact column images, and whole headers with blocks of 36
 * cards. Cards are built by type, gathered in a header and turned into bytes, which the tests cut
 * back into cards by an index from zero. Expected texts are written without trailing blanks and
 * padded before they meet those bytes; the images of single cards are compared unpadded.
 */
#include "formats/fits_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include <string>

namespace vantelor {
namespace {

std::string HeaderCardAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  const auto begin = bytes.begin() + static_cast<long>(index * kFitsCardWidth);
  return std::string(begin, begin + static_cast<long>(kFitsCardWidth));
}

// The text must not exceed 80 characters: the unsigned subtraction would wrap to a huge count and
// the string constructor would throw.
std::string CardPadded(const std::string& text) { return text + std::string(kFitsCardWidth - text.size(), ' '); }

TEST(FitsHeaderTest, CardsFillWholeBlocksWithEndLast) {
  // 35 cards and END fill one block exactly; one more card takes a second block.
  for (const std::size_t count : {std::size_t{0}, std::size_t{35}, std::size_t{36}, std::size_t{80}}) {
    SCOPED_TRACE(count);
    FitsHeader header;
    for (std::size_t i = 0; i < count; ++i) header.Add(FitsCard::Commentary("COMMENT", " card " + std::to_string(i)));
    const std::vector<std::uint8_t> bytes = header.Bytes();
    // Rounds the cards plus END up to blocks of 36: 35 cards give 71 / 36 = 1, 36 give 72 / 36 = 2
    // and 80 give 116 / 36 = 3.
    EXPECT_EQ(bytes.size(), ((count + 1 + 35) / 36) * kFitsBlockSize);
    if (count > 0) {
      EXPECT_EQ(HeaderCardAt(bytes, count - 1), CardPadded("COMMENT  card " + std::to_string(count - 1)));
    }
    EXPECT_EQ(HeaderCardAt(bytes, count), CardPadded("END"));
    for (std::size_t i = count + 1; i < bytes.size() / kFitsCardWidth; ++i) EXPECT_EQ(HeaderCardAt(bytes, i), CardPadded(""));
  }
}

TEST(FitsHeaderTest, CardImagesByTypeCutToEightyColumns) {
  struct Case {
    FitsCard Card;
    std::string Image;
  };
  // A short value is filled up to column 30 before its comment, while after a longer one such as
  // DATE-END the comment follows at once. The OBJECT comment starts in column 34, so 47 of its 60
  // letters remain.
  const Case cases[] = {
      {FitsCard::LogicalValue("SIMPLE", true), "SIMPLE  =                    T"},
      {FitsCard::LogicalValue("EXTEND", false, "no"), "EXTEND  =                    F / no"},
      {FitsCard::IntegerValue("BZERO", 32768), "BZERO   =                32768"},
      {FitsCard::RealValue("EXPTIME", "0.04", "[s]"), "EXPTIME =                 0.04 / [s]"},
      {FitsCard::TextValue("BUNIT", "adu", "counts"), "BUNIT   = 'adu'                / counts"},
      {FitsCard::TextValue("DATE-END", "2001-03-04T21:05:12.386", "end"), "DATE-END= '2001-03-04T21:05:12.386' / end"},
      {FitsCard::Commentary("HISTORY", "  \xc3\xa9t\xc3\xa9"), "HISTORY   ete"},
      {FitsCard::Commentary("COMMENT", std::string(79, 'a')), "COMMENT " + std::string(72, 'a')},
      {FitsCard::TextValue("OBJECT", "M42", std::string(60, 'c')), "OBJECT  = 'M42'                / " + std::string(47, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Image);
    EXPECT_EQ(c.Card.Image(), c.Image);
  }
}

TEST(FitsHeaderTest, ShapeGivesNaxisCards) {
  const std::int64_t cube[] = {640, 480, 3};
  const FitsHeader header = PrimaryImageHeader(16, cube);
  const std::vector<std::uint8_t> bytes = header.Bytes();
  const char* expected[] = {"SIMPLE  =                    T", "BITPIX  =                   16",
                            "NAXIS   =                    3", "NAXIS1  =                  640",
                            "NAXIS2  =                  480", "NAXIS3  =                    3", "END"};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(HeaderCardAt(bytes, i), CardPadded(expected[i])) << i;
  // Without axes only SIMPLE, BITPIX and NAXIS remain.
  EXPECT_EQ(PrimaryImageHeader(8, {}).Size(), 3u);
}

TEST(FitsHeaderTest, TextCardCutsBeforeColumnEightyWithoutSplittingAQuote) {
  struct Case {
    std::string Value;
    std::string Card;
  };
  const std::string fill67(67, 'v');
  // The opening quote stands in column 11 and the closing one in column 80 at the latest, which
  // leaves 68 characters, counting a doubled quote as two.
  const Case cases[] = {
      {"", "OBJECT  = ''"},
      {std::string(68, 'v'), "OBJECT  = '" + std::string(68, 'v') + "'"},
      {std::string(69, 'v'), "OBJECT  = '" + std::string(68, 'v') + "'"},
      {std::string(66, 'v') + "'", "OBJECT  = '" + std::string(66, 'v') + "'''"},  // quote ends in column 80
      {fill67 + "'", "OBJECT  = '" + fill67 + "'"},                               // its double would not fit
      {"\xc3\x86ther", "OBJECT  = 'AEther'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    const std::string card = TextCard("OBJECT", c.Value);
    EXPECT_EQ(card, c.Card);
    EXPECT_LE(card.size(), kFitsCardWidth);
  }
  EXPECT_EQ(IntegerCard("NAXIS1", 1024), "NAXIS1  =                 1024");
}

}  // namespace
}  // namespace vantelor
