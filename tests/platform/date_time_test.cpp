/*
 * Pins the conversions between civil dates, fractional day counts, counts since 1970, Windows file
 * times and rational lengths. Fixed expected values stand beside the round trip, so an error
 * shared by encoder and decoder still shows. Two answers to overflow are kept apart: file times
 * are held to the ends of the span, while day values and scaled lengths throw RangeError.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/errors.h"

namespace vantelor {
namespace {

TEST(DateTimeTest, DayZeroIsThe30thOfDecember1899) {
  EXPECT_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(EncodeDateTime({1970, 1, 1, 0, 0, 0, 0}), 25569.0);
  EXPECT_EQ(EncodeDateTime({2000, 1, 1, 12, 0, 0, 0}), 36526.5);
  // 129600 seconds are 1.5 days, added to the 25569 that 1970 begins on.
  EXPECT_EQ(FromUnixSeconds(86400 + 43200), 25570.5);
}

TEST(DateTimeTest, DecodesWhatItEncodes) {
  const CivilTime t{2001, 3, 4, 21, 5, 12, 345};
  EXPECT_EQ(DecodeDateTime(EncodeDateTime(t)), t);
  EXPECT_EQ(FormatDate(EncodeDateTime(t)), "2001-03-04");
  EXPECT_EQ(FormatTime(EncodeDateTime(t)), "21:05:12");
}

TEST(DateTimeTest, RoundsNanosecondsToTheNearestMillisecondHalvesToEven) {
  // In milliseconds, 12997.5 and 12998.5 both go to 12998, the even neighbour; one nanosecond to
  // either side of a half decides it. Below zero -0.5 gives 0 and -1.5 gives -2.
  const std::vector<std::pair<UnixNanos, std::int64_t>> cases{
      {12'999'500'000, 13'000}, {12'999'499'999, 12'999}, {12'998'500'000, 12'998}, {12'997'500'000, 12'998},
      {12'999'500'001, 13'000}, {0, 0},                   {-500'000, 0},           {-500'001, -1},
      {-1'500'000, -2},
  };
  for (const auto& [nanos, millis] : cases) EXPECT_EQ(RoundToMillis(nanos), millis) << nanos;
}

TEST(DateTimeTest, MillisecondsSince1970GiveTheirUtcDateAndTime) {
  EXPECT_EQ(CivilFromUnixMillis(983739912'345), (CivilTime{2001, 3, 4, 21, 5, 12, 345}));
  // One millisecond before 1970 belongs to the day before, so the split into days must round down,
  // not toward zero.
  EXPECT_EQ(CivilFromUnixMillis(-1), (CivilTime{1969, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(FormatIsoMillis(CivilFromUnixMillis(951782400'007)), "2000-02-29T00:00:00.007");
  // A date-time value to UnixNanos: to the millisecond, the float's noise dropped.
  EXPECT_EQ(UnixNanosFromDateTime(EncodeDateTime({2001, 3, 4, 21, 5, 12, 345})), 983739912'345'000'000);
  EXPECT_EQ(UnixNanosFromDateTime(0.0), -25569LL * 86400 * kNanosPerSecond);
  EXPECT_THROW(UnixNanosFromDateTime(std::numeric_limits<double>::quiet_NaN()), RangeError);
  // A thousand million days are about 8.6e22 ns, far past the 9.2e18 a 64-bit count holds.
  EXPECT_THROW(UnixNanosFromDateTime(1e9), RangeError);
}

TEST(DateTimeTest, WindowsFileTimesBecomeNanosecondsSince1970) {
  EXPECT_EQ(UnixNanosFromWindowsTicks(116'444'736'000'000'000), 0);
  EXPECT_EQ(UnixNanosFromWindowsTicks(116'444'736'000'000'001), 100);
  EXPECT_EQ(UnixNanosFromWindowsTicks(116'444'736'000'000'000 + 9'837'399'129'997'000), 983739912'999'700'000);
  // 1601 and the far future lie outside the span: held to its ends, not wrapped around.
  const UnixNanos earliest = UnixNanosFromWindowsTicks(0);
  // 1601 is 369 years before 1970, but 64 bits of nanoseconds reach back only some 292.
  EXPECT_LT(earliest, -200LL * 365 * 86400 * kNanosPerSecond);
  EXPECT_EQ(UnixNanosFromWindowsTicks(std::numeric_limits<std::int64_t>::min()), earliest);
  EXPECT_GT(UnixNanosFromWindowsTicks(std::numeric_limits<std::int64_t>::max()), 0);
}

TEST(DateTimeTest, RationalLengthsScaleExactlyToNanoseconds) {
  const RationalSeconds thirtieth{1, 30};
  EXPECT_EQ(NanosOf(thirtieth), 33'333'333);
  // Scaling comes before rounding: 2/30 s is 66'666'666.67 ns, whereas doubling the rounded
  // thirtieth would give 66'666'666.
  EXPECT_EQ(NanosOf(thirtieth, 2), 66'666'667);
  EXPECT_EQ(NanosOf(thirtieth, 3000), 100 * kNanosPerSecond);
  EXPECT_EQ(NanosOf(thirtieth, -2), -66'666'667);
  EXPECT_EQ(NanosOf({1001, 30000}, 30000), 1001 * kNanosPerSecond);
  EXPECT_THROW(NanosOf({1, 2'000'000'000}), RangeError);  // finer than a nanosecond
  EXPECT_THROW(NanosOf({3600, 1}, 1'000'000'000'000), RangeError);
}

TEST(DateTimeTest, LengthsPrintAsDecimalSeconds) {
  // At most nine decimals, trailing zeros dropped, but one digit stays after the point: 2 prints
  // as "2.0".
  const std::vector<std::pair<RationalSeconds, std::string>> cases{
      {{1, 25}, "0.04"},  {{2, 1}, "2.0"},     {{1, 30}, "0.033333333"}, {{0, 1}, "0.0"},
      {{3, 2}, "1.5"},    {{-1, 4}, "-0.25"},  {{1, 1'000'000'000}, "0.000000001"},
  };
  for (const auto& [length, text] : cases) EXPECT_EQ(DecimalSecondsText(length), text);
}

}  // namespace
}  // namespace vantelor
