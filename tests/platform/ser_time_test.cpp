#include "platform/ser_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantelor {
namespace {

// Tick counts of known instants: the epoch, the Unix epoch, day 0 of date-time values, 2000-01-01 and a
// time with milliseconds (ticks counted by hand: days since 0001-01-01 x 864e9, plus the time of day).
TEST(SerTimeTest, CivilTimesGiveTheirTicksExactly) {
  struct Case {
    CivilTime Time;
    SerTicks Ticks;
  };
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0, 0}, 621'355'968'000'000'000},
      {{1899, 12, 30, 0, 0, 0, 0}, 599'264'352'000'000'000},
      {{2000, 1, 1, 0, 0, 0, 0}, 630'822'816'000'000'000},
      // 2003-07-14 is day 731,409 after 0001-01-01; 21:05:08.123 is 75,908,123 ms.
      {{2003, 7, 14, 21, 5, 8, 123}, 731'409 * kSerTicksPerDay + SerTicks{75'908'123} * 10'000},
      {{2024, 2, 29, 23, 59, 59, 999}, 638'448'479'999'990'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SerTicksFromCivil(c.Time), c.Ticks) << c.Ticks;
    EXPECT_EQ(CivilFromSerTicks(c.Ticks), c.Time) << c.Ticks;
    EXPECT_EQ(SerTicksFromDateTime(EncodeDateTime(c.Time)), c.Ticks) << c.Ticks;
  }
}

// A date-time value made from a civil time to the millisecond converts to exact ticks, at every
// millisecond of a second and across a day boundary.
TEST(SerTimeTest, DateTimeValuesToTheMillisecondAreExact) {
  const CivilTime base{2026, 12, 21, 23, 59, 59, 0};
  const SerTicks baseTicks = SerTicksFromCivil(base);
  for (int ms = 0; ms < 1000; ++ms) {
    CivilTime t = base;
    t.Millisecond = ms;
    ASSERT_EQ(SerTicksFromDateTime(EncodeDateTime(t)), baseTicks + ms * 10'000) << ms;
  }
  EXPECT_EQ(SerTicksFromDateTime(EncodeDateTime({2026, 12, 22, 0, 0, 0, 0})), baseTicks + kSerTicksPerSecond);
  EXPECT_DOUBLE_EQ(DateTimeFromSerTicks(baseTicks + 5'000), EncodeDateTime(base) + 0.5 / 86'400'000.0);
}

TEST(SerTimeTest, UnixNanosecondsRoundDownToTheirTick) {
  struct Case {
    std::int64_t Nanoseconds;
    SerTicks Ticks;
  };
  const Case cases[] = {
      {0, kSerTicksAtUnixEpoch},
      {99, kSerTicksAtUnixEpoch},
      {100, kSerTicksAtUnixEpoch + 1},
      {-1, kSerTicksAtUnixEpoch - 1},
      {-100, kSerTicksAtUnixEpoch - 1},
      {-101, kSerTicksAtUnixEpoch - 2},
      {1'614'834'367'123'456'789, kSerTicksAtUnixEpoch + 16'148'343'671'234'567},
  };
  for (const Case& c : cases) EXPECT_EQ(SerTicksFromUnixNanoseconds(c.Nanoseconds), c.Ticks) << c.Nanoseconds;
  EXPECT_EQ(UnixNanosecondsFromSerTicks(kSerTicksAtUnixEpoch + 16'148'343'671'234'567), 1'614'834'367'123'456'700);
  // Past the years that nanoseconds in an int64 reach, the value is held at the limit.
  EXPECT_EQ(UnixNanosecondsFromSerTicks(INT64_MAX), INT64_MAX);
  EXPECT_EQ(UnixNanosecondsFromSerTicks(0), INT64_MIN);
}

}  // namespace
}  // namespace vantelor
