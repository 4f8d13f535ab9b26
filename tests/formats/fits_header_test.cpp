#include "formats/fits_header.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vantelor {
namespace {

std::string SlotText(const FitsHeader& header, int slot) {
  const auto begin = header.Bytes.begin() + (slot - 1) * static_cast<long>(kFitsCardWidth);
  return std::string(begin, begin + static_cast<long>(kFitsCardWidth));
}

TEST(FitsHeaderTest, PutCardFillsExactlyOneSlot) {
  FitsHeader header;
  EXPECT_EQ(std::string(header.Bytes.begin(), header.Bytes.end()), std::string(kFitsBlockSize, ' '));

  PutCard(header, 2, std::string(79, 'a') + "bc");  // one character too many
  EXPECT_EQ(SlotText(header, 2), std::string(79, 'a') + "b");
  EXPECT_EQ(SlotText(header, 3), std::string(80, ' '));

  // A shorter card put over a longer one leaves blanks, not the old tail.
  PutCard(header, 2, "END");
  EXPECT_EQ(SlotText(header, 2), "END" + std::string(77, ' '));

  PutCard(header, 36, "HISTORY   \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(SlotText(header, 36), "HISTORY   ete" + std::string(67, ' '));

  EXPECT_THROW(PutCard(header, 0, "X"), std::out_of_range);
  EXPECT_THROW(PutCard(header, 37, "X"), std::out_of_range);
}

TEST(FitsHeaderTest, TextCardCutsBeforeColumnEightyWithoutSplittingAQuote) {
  struct Case {
    std::string Value;
    std::string Card;
  };
  const std::string fill67(67, 'v');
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
