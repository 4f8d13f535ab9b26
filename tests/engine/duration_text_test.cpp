/*
 * Pins how typed durations and frame rates become exact fractions of a second, and how those
 * fractions are written back as text. Blank text gives an empty optional from ParseDurationText,
 * while text it cannot read throws an Error that quotes the input untrimmed. IntervalOfRateText
 * has no blank result and throws there too.
 */
#include "engine/duration_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/errors.h"

namespace vantelor {
namespace {

struct DurationCase {
  std::string Text;
  RationalSeconds Length;
};

TEST(DurationTextTest, ReadsDecimalsAndFractionsExactly) {
  // Expected values are in lowest terms: 0.04 is 4/100, so 1/25, and 2/60 becomes 1/30.
  const std::vector<DurationCase> cases{
      {"0.04", {1, 25}},
      {"0,04", {1, 25}},
      {"2", {2, 1}},
      {"2.", {2, 1}},
      {",5", {1, 2}},
      {" \t1.5 ", {3, 2}},
      {"1/30", {1, 30}},
      {"1 / 30", {1, 30}},
      {"2/60", {1, 30}},
      {"1001/30000", {1001, 30000}},
      {"0.000000001", {1, 1'000'000'000}},
      {"0.0400000000000", {1, 25}},  // zeros past the nanosecond change nothing
      {"1/1000000000", {1, 1'000'000'000}},
      {"2/6", {1, 3}},
      {"9000000000", {9'000'000'000, 1}},
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto length = ParseDurationText(c.Text);
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(*length, c.Length);
  }
}

TEST(DurationTextTest, BlankTextIsNoLength) {
  EXPECT_FALSE(ParseDurationText("").has_value());
  EXPECT_FALSE(ParseDurationText("  ").has_value());
}

TEST(DurationTextTest, AnythingElseIsRefusedWithTheTextAsTyped) {
  // Digits past the ninth decimal are refused unless they are zeros, so 0.0333333333333 fails
  // rather than being rounded. Zero lengths are refused in every spelling.
  for (const std::string text : {"abc", "-1", "+1", "1/0", "1/", "/30", "1.5/2", "1/2/3", "1.2.3", ".", "1e3", "1 5",
                                 "0x10", "1/3000000000", "99999999999", "1/-30", " 2s", "0", "0.0", "0/5",
                                 "1/2.5", "0.0333333333333", "0.0000000015", "0.0000000004", "0,0000000001"}) {
    SCOPED_TRACE(text);
    try {
      ParseDurationText(text);
      // Records the failure without leaving the loop, so the remaining texts are still tried.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "'" + text + "' n'est pas une durée valide");
    }
  }
}

TEST(DurationTextTest, RatesAreReadAsTheExactIntervalBetweenFrames) {
  EXPECT_EQ(IntervalOfRateText("30"), (RationalSeconds{1, 30}));
  // 29,97 is 2997/100 frames a second, and the interval is its inverse, 100/2997.
  EXPECT_EQ(IntervalOfRateText("29,97"), (RationalSeconds{100, 2997}));
  EXPECT_EQ(IntervalOfRateText(" 30000/1001 "), (RationalSeconds{1001, 30000}));
  EXPECT_EQ(IntervalOfRateText("0.5"), (RationalSeconds{2, 1}));
  for (const std::string text : {"", " ", "0", "-30", "abc", "1/0", "3000000000", "0.0000000001"}) {
    SCOPED_TRACE(text);
    try {
      IntervalOfRateText(text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "'" + text + "' n'est pas un nombre d'images par seconde valide");
    }
  }
}

// What the store keeps reads back as the same length.
TEST(DurationTextTest, TextsReadBackExactly) {
  for (const RationalSeconds length : {RationalSeconds{1, 25}, {2, 1}, {1, 30}, {1001, 30000}, {1, 1'000'000'000},
                                       {9'000'000'000, 1}, {7, 3}}) {
    SCOPED_TRACE(DurationText(length));
    // An empty optional never equals a length, so a text that reads back as blank fails here too.
    EXPECT_EQ(ParseDurationText(DurationText(length)), length);
  }
  EXPECT_EQ(DurationText({1, 25}), "0.04");
  EXPECT_EQ(DurationText({2, 1}), "2");
  // 1/30 has no finite decimal form, so it stays a fraction, whereas 1/25 ends at 0.04.
  EXPECT_EQ(DurationText({1, 30}), "1/30");
}

}  // namespace
}  // namespace vantelor
