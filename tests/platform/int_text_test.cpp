/*
 * Runs a table of texts through TryStrToInt, where an empty optional means refusal, and then
 * checks that StrToInt turns a refusal into a ConvertError quoting the text.
 */
#include "platform/int_text.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vantelor {
namespace {

struct IntCase {
  const char* text;
  std::optional<std::int32_t> value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of IntCase;
// without it a failing case prints as raw bytes.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IntTextTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntTextTest, FollowsTheIntegerRule) {
  EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Decimals must fit the signed range, but hexadecimals may fill all 32 bits, so "$FFFFFFFF" is -1
// while "2147483648" is refused. Leading spaces pass; a tab, a trailing space or a sign before "$"
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntTextTest,
    ::testing::Values(IntCase{"7", 7}, IntCase{"0007", 7}, IntCase{"  12", 12}, IntCase{"-3", -3},
                      IntCase{"+5", 5}, IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", INT32_MIN}, IntCase{"2147483648", std::nullopt},
                      IntCase{"-2147483649", std::nullopt}, IntCase{"99999999999999999999", std::nullopt},
                      IntCase{"$1F", 31}, IntCase{"x10", 16}, IntCase{"X10", 16}, IntCase{"0x1a", 26},
                      IntCase{"0XFF", 255}, IntCase{"$FFFFFFFF", -1}, IntCase{"$100000000", std::nullopt},
                      IntCase{"-$5", std::nullopt}, IntCase{"$", std::nullopt}, IntCase{"0x", std::nullopt},
                      IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt}, IntCase{"+", std::nullopt},
                      IntCase{"12 ", std::nullopt}, IntCase{"1a", std::nullopt}, IntCase{"A", std::nullopt},
                      IntCase{"\t5", std::nullopt}, IntCase{"g5", std::nullopt}));

TEST(StrToIntTest, RaisesTheConversionMessage) {
  EXPECT_EQ(StrToInt(" 42"), 42);
  try {
    StrToInt("deux");
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'deux' is not a valid integer value");
  }
}

}  // namespace
}  // namespace vantelor
