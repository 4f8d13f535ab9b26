/*
 * Pins trimming, the conversions to two narrow character sets and the UTF-8 round trip on short
 * literals, including characters with no equivalent and malformed bytes.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(TextTest, TrimRemovesControlCharactersAndBlanksAtBothEnds) {
  EXPECT_EQ(TrimText(" \t img \r\n"), "img");
  // The length is passed because a plain literal would end at its leading zero byte.
  EXPECT_EQ(TrimText(std::string("\0a b\x1f", 5)), "a b");
  EXPECT_EQ(TrimText("   "), "");
  EXPECT_EQ(TrimText("é "), "é");
}

TEST(TextTest, Windows1252KeepsItsCharactersAndMarksTheOthers) {
  // The literal is split because the hex escape would otherwise take the b as another digit.
  EXPECT_EQ(ToWindows1252("Nébuleuse d'Orion"), "N\xE9" "buleuse d'Orion");
  EXPECT_EQ(ToWindows1252("€ œ Ÿ"), "\x80 \x9C \x9F");
  EXPECT_EQ(ToWindows1252("M31 ☾ 北"), "M31 ? ?");
  EXPECT_EQ(ToWindows1252("bad \xFF byte"), "bad ? byte");
}

TEST(TextTest, FitsAsciiKeepsPrintableAsciiOnly) {
  EXPECT_EQ(ToFitsAscii("Nébuleuse"), "Nebuleuse");
  EXPECT_EQ(ToFitsAscii("Çà et là, Œuvre, Straße, Łódź"), "Ca et la, OEuvre, Strasse, Lodz");
  EXPECT_EQ(ToFitsAscii("tab\there"), "tab?here");
  EXPECT_EQ(ToFitsAscii("5 × 3 ☾"), "5 ? 3 ?");
  EXPECT_EQ(ToFitsAscii("\xC3"), "?");
}

TEST(TextTest, Utf8RoundTripsAndRejectsOverlongForms) {
  const std::string text = "aé€😀";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
  // These bytes are an overlong slash; each gives its own replacement character.
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace vantelor
