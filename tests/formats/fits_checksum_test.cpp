/*
 * Pins down the 32-bit ones' complement sum behind FITS checksums, from single words up to a
 * stamped header. The first tests feed the accumulator known bytes, whole and in pieces; the last
 * builds a header with both placeholder cards, stamps it in place and adds its sum to the data's.
 * The cards are read back by byte offset, so their order after SIMPLE matters.
 */
#include "formats/fits_checksum.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "formats/fits_header.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FitsChecksumTest, SumsBigEndianWordsWithTheEndAroundCarry) {
  FitsSum sum;
  sum.Add(Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x03});
  EXPECT_EQ(sum.Value(), 2u);  // 0xFFFFFFFE + 3 carries one round
  FitsSum order;
  order.Add(Bytes{0x01, 0x02, 0x03, 0x04});
  EXPECT_EQ(order.Value(), 0x01020304u);
  // A last word left open counts as if zeros followed it.
  order.Add(Bytes{0x10});
  EXPECT_EQ(order.Value(), 0x11020304u);
}

TEST(FitsChecksumTest, PiecesOfAnyLengthGiveTheSumOfTheWhole) {
  Bytes bytes(1001);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 250);
  FitsSum whole;
  whole.Add(bytes);
  // The odd lengths cut words across calls, so the open bytes must carry over; 640 is whole words
  // and leaves a last piece of 361 bytes.
  for (const std::size_t piece : {1u, 3u, 5u, 7u, 640u}) {
    FitsSum pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      pieces.Add(std::span<const std::uint8_t>(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    }
    EXPECT_EQ(pieces.Value(), whole.Value()) << piece;
  }
}

// The stamped header with its data sums to -0, and the cards read as FITS 4.0 writes them.
TEST(FitsChecksumTest, StampedUnitSumsToAllOnes) {
  FitsHeader cards;
  cards.Add(FitsCard::LogicalValue("SIMPLE", true));
  cards.Add(DataSumPlaceholderCard());
  cards.Add(ChecksumPlaceholderCard());
  std::vector<std::uint8_t> header = cards.Bytes();
  // One header is stamped five times, so a stamp must not depend on what the one before left in
  // the cards.
  for (const std::uint32_t dataSum : {0u, 1u, 0x7FFF'FFFFu, 0xFFFF'FFFEu, 3'141'592'653u}) {
    SCOPED_TRACE(dataSum);
    StampChecksums(header, dataSum);
    const std::string dataSumCard(header.begin() + 80, header.begin() + 160);
    EXPECT_EQ(dataSumCard.substr(0, 11 + std::to_string(dataSum).size() + 1),
              "DATASUM = '" + std::to_string(dataSum) + "'");
    EXPECT_NE(dataSumCard.find("/ data unit checksum"), std::string::npos);
    const std::string checksumCard(header.begin() + 160, header.begin() + 240);
    ASSERT_EQ(checksumCard.substr(0, 11), "CHECKSUM= '");
    EXPECT_EQ(checksumCard.substr(27, 20), "'   / HDU checksum  ");
    for (int i = 11; i < 27; ++i) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(checksumCard[i]))) << checksumCard;
    FitsSum unit;
    unit.Add(header);
    FitsSum total;
    // A header is whole 4-byte words, so its sum and the data's add up as two more big-endian
    // words: with a data sum of 1 the header must give 0xFFFFFFFE.
    const std::uint32_t parts[] = {unit.Value(), dataSum};
    for (const std::uint32_t part : parts) {
      const std::uint8_t word[] = {static_cast<std::uint8_t>(part >> 24), static_cast<std::uint8_t>(part >> 16),
                                   static_cast<std::uint8_t>(part >> 8), static_cast<std::uint8_t>(part)};
      total.Add(word);
    }
    EXPECT_EQ(total.Value(), 0xFFFF'FFFFu);
  }
  std::vector<std::uint8_t> without = FitsHeader().Bytes();
  EXPECT_THROW(StampChecksums(without, 0), std::logic_error);
}

}  // namespace
}  // namespace vantelor
