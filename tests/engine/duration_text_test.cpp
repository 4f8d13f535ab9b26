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
      {"0", {0, 1}},
      {"0.000000001", {1, 1'000'000'000}},
      {"0.0333333333333", {33'333'333, 1'000'000'000}},  // beyond nanoseconds: rounded to them
      {"0.0000000015", {1, 500'000'000}},
      {"1/1000000000", {1, 1'000'000'000}},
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
  for (const std::string text : {"abc", "-1", "+1", "1/0", "1/", "/30", "1.5/2", "1/2/3", "1.2.3", ".", "1e3", "1 5",
                                 "0x10", "1/3000000000", "99999999999", "1/-30", " 2s"}) {
    SCOPED_TRACE(text);
    try {
      ParseDurationText(text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "'" + text + "' n'est pas une durée valide");
    }
  }
}

}  // namespace
}  // namespace vantelor
