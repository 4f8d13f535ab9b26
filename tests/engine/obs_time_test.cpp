#include "engine/obs_time.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/duration_text.h"
#include "platform/errors.h"

namespace vantelor {

void PrintTo(const ObsTexts& texts, std::ostream* out) { *out << texts.DateText << " " << texts.TimeText; }

namespace {

constexpr UnixNanos kSecond = kNanosPerSecond;

UnixNanos FileTimeOf(std::int64_t seconds, std::int64_t nanos = 0) { return seconds * kSecond + nanos; }

ConversionOptions TypedTime(const CivilTime& date, const CivilTime& time, const std::string& interval = "") {
  ConversionOptions options;
  options.ManualObsTime = true;
  options.ManualDate = EncodeDateTime(date);
  options.ManualTime = EncodeDateTime(time);
  options.Interval = ParseDurationText(interval);
  return options;
}

TEST(ObsTimeTest, ManualTimeJoinsTheDateOfOnePickerAndTheTimeOfTheOther) {
  const ObsTimeRule rule(TypedTime({2001, 3, 4, 17, 44, 1, 0}, {2026, 12, 22, 21, 5, 12, 0}));
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(0, 0)), (ObsTexts{"2001-03-04", "21:05:12"}));
  // Without an interval every frame gets the typed time, whatever its file time.
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(500, FileTimeOf(983739913))), (ObsTexts{"2001-03-04", "21:05:12"}));
}

TEST(ObsTimeTest, FileTimeIsItsUtTimeToTheSecond) {
  const ObsTimeRule rule{ConversionOptions{}};
  // 2001-03-04 21:05:13 UTC: an odd second stays odd.
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(0, FileTimeOf(983739913))), (ObsTexts{"2001-03-04", "21:05:13"}));
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(0, 0)), (ObsTexts{"1970-01-01", "00:00:00"}));
  // A summer date: no daylight-saving shift in UT.
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(0, FileTimeOf(1625140800))), (ObsTexts{"2021-07-01", "12:00:00"}));
  // The file time is carried unrounded; only its texts are rounded.
  EXPECT_EQ(rule.ObsTime(7, FileTimeOf(983739912, 999'700'000)), FileTimeOf(983739912, 999'700'000));
}

struct RoundingCase {
  UnixNanos FileTime;
  ObsTexts Texts;
};

TEST(ObsTimeTest, TextsRoundToTheMillisecondThenDropIt) {
  const ObsTimeRule rule{ConversionOptions{}};
  // 2001-03-04 21:05:12 UTC, 2000-02-28 23:59:59 (a leap day follows) and 1999-12-31 23:59:59 UTC.
  constexpr std::int64_t k210512 = 983739912;
  constexpr std::int64_t kBeforeLeapDay = 951782399;
  constexpr std::int64_t kBeforeMillennium = 946684799;
  const std::vector<RoundingCase> cases{
      {FileTimeOf(k210512, 999'500'000), {"2001-03-04", "21:05:13"}},
      {FileTimeOf(k210512, 999'499'999), {"2001-03-04", "21:05:12"}},
      {FileTimeOf(k210512, 999'400'000), {"2001-03-04", "21:05:12"}},
      {FileTimeOf(k210512, 999'700'000), {"2001-03-04", "21:05:13"}},
      {FileTimeOf(k210512, 500'000'000), {"2001-03-04", "21:05:12"}},
      {FileTimeOf(k210512 + 47, 999'900'000), {"2001-03-04", "21:06:00"}},   // into the next minute
      {FileTimeOf(k210512 + 3287, 999'900'000), {"2001-03-04", "22:00:00"}}, // into the next hour
      {FileTimeOf(kBeforeLeapDay, 999'600'000), {"2000-02-29", "00:00:00"}}, // into the next day
      {FileTimeOf(kBeforeLeapDay, 999'400'000), {"2000-02-28", "23:59:59"}},
      {FileTimeOf(kBeforeMillennium, 999'999'999), {"2000-01-01", "00:00:00"}},
      {FileTimeOf(-1, 999'999'000), {"1970-01-01", "00:00:00"}},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.FileTime);
    EXPECT_EQ(ObsTextsFor(rule.ObsTime(0, c.FileTime)), c.Texts);
  }
}

TEST(ObsTimeTest, IntervalStampsFrameKAtTheTypedTimePlusKIntervalsWithoutDrift) {
  const ConversionOptions options = TypedTime({2024, 3, 9, 0, 0, 0, 0}, {1899, 12, 30, 21, 5, 7, 0}, "1/30");
  const ObsTimeRule rule(options);
  const UnixNanos start = rule.ObsTime(0, 0);
  for (std::int64_t k = 0; k < 1000; ++k) {
    // k/30 s to the nearest millisecond, worked out in whole numbers: 100k/3 ms.
    const std::int64_t expectedMillis = (100 * k + 1) / 3;
    ASSERT_EQ(RoundToMillis(rule.ObsTime(k, 0)) - RoundToMillis(start), expectedMillis) << "frame " << k;
  }
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(999, 0)), (ObsTexts{"2024-03-09", "21:05:40"}));  // 33.3 s later
  EXPECT_EQ(RoundToMillis(rule.ObsTime(999, 0)) % 1000, 300);
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(1000, 0)), (ObsTexts{"2024-03-09", "21:05:40"}));
  EXPECT_EQ(rule.ObsTime(1000, 0) - start, FileTimeOf(33, 333'333'333));
}

// A SER stamp is the exact time rounded down to its 100 ns tick once: never the time first brought to
// whole nanoseconds (1/3406 s is 293599.53 ns, which that would make 2936 ticks).
TEST(ObsTimeTest, SerTicksRoundTheExactTimeDownOnce) {
  const CivilTime date{2024, 3, 9, 0, 0, 0, 0};
  const CivilTime time{1899, 12, 30, 21, 5, 7, 0};
  const SerTicks typed = SerTicksFromCivil({2024, 3, 9, 21, 5, 7, 0});
  const ObsTimeRule fast(TypedTime(date, time, "1/3406"));
  EXPECT_EQ(fast.ObsTicks(0, 0), typed);
  EXPECT_EQ(fast.ObsTicks(1, 0) - fast.ObsTicks(0, 0), 2935);
  // 29.97 frames a second (100/2997 s): every stamp is floor(k x 10^9 / 2997) ticks after the first.
  const ObsTimeRule ntsc(TypedTime(date, time, "100/2997"));
  int belowATick = 0;
  for (std::int64_t k = 0; k < 3000; ++k) {
    ASSERT_EQ(ntsc.ObsTicks(k, 0) - typed, k * 1'000'000'000 / 2997) << "frame " << k;
    if (SerTicksFromUnixNanoseconds(ntsc.ObsTime(k, 0)) != ntsc.ObsTicks(k, 0)) ++belowATick;
  }
  // The frames whose exact time lies less than half a nanosecond below a tick.
  EXPECT_EQ(belowATick, 14);
  // The file's own time: its nanoseconds rounded down to the tick, before 1970 too.
  const ObsTimeRule fileTime{ConversionOptions{}};
  EXPECT_EQ(fileTime.ObsTicks(5, FileTimeOf(983739912, 999'999'999)),
            kSerTicksAtUnixEpoch + 983739912 * kSerTicksPerSecond + 9'999'999);
  EXPECT_EQ(fileTime.ObsTicks(0, -1), kSerTicksAtUnixEpoch - 1);
}

TEST(ObsTimeTest, DecimalIntervalCarriesTheStampsAcrossMidnight) {
  const ObsTimeRule rule(TypedTime({2024, 12, 31, 0, 0, 0, 0}, {1899, 12, 30, 23, 59, 59, 0}, " 0,25 "));
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(3, 0)), (ObsTexts{"2024-12-31", "23:59:59"}));
  EXPECT_EQ(ObsTextsFor(rule.ObsTime(4, 0)), (ObsTexts{"2025-01-01", "00:00:00"}));
  EXPECT_EQ(rule.ObsTime(4, 0) - rule.ObsTime(0, 0), kSecond);
}

TEST(ObsTimeTest, IntervalStepsOnlyATypedTime) {
  ConversionOptions options = TypedTime({2024, 3, 9, 0, 0, 0, 0}, {1899, 12, 30, 21, 5, 7, 0}, "2");
  EXPECT_EQ(ObsTextsFor(ObsTimeRule(options).ObsTime(3, 0)), (ObsTexts{"2024-03-09", "21:05:13"}));
  options.ManualObsTime = false;
  const ObsTimeRule fileTimes(options);
  EXPECT_EQ(fileTimes.ObsTime(3, FileTimeOf(983739913)), FileTimeOf(983739913));
}

TEST(ObsTimeTest, StampBeyondTheSpanOfATimeStampIsARangeError) {
  const ObsTimeRule rule(TypedTime({2024, 3, 9, 0, 0, 0, 0}, {1899, 12, 30, 21, 5, 7, 0}, "3600"));
  EXPECT_THROW(rule.ObsTime(100'000'000, 0), RangeError);
}

// A typed time, or the last frame a typed time and interval give, outside the times every output holds
// is refused when the run starts, saying the span; so is a file time, frame by frame.
TEST(ObsTimeTest, TimesOutsideTheSpanOfOurOutputsAreRefusedSayingIt) {
  const auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string span = "(de 1678-01-01 à 2261-12-31)";
  const CivilTime midnight{1899, 12, 30, 0, 0, 0, 0};
  for (const CivilTime& date : {CivilTime{2300, 1, 1}, CivilTime{1677, 12, 31}, CivilTime{9999, 12, 31}, CivilTime{100, 1, 1}}) {
    EXPECT_EQ(message([&] { ObsTimeRule rule(TypedTime(date, midnight)); }),
              "La date d'observation saisie est hors des dates acceptées " + span)
        << date.Year;
  }
  const ObsTimeRule first(TypedTime({1678, 1, 1}, midnight, "1"));
  EXPECT_EQ(message([&] { first.CheckFrames(1000); }), "no error");
  const ObsTimeRule late(TypedTime({2261, 12, 31}, {1899, 12, 30, 23, 59, 0, 0}, "1"));
  EXPECT_EQ(message([&] { late.CheckFrames(60); }), "no error");
  EXPECT_EQ(message([&] { late.CheckFrames(61); }), "L'intervalle mène l'image 61 hors des dates acceptées " + span);
  const ObsTimeRule huge(TypedTime({2024, 1, 1}, midnight, "1000000000"));
  EXPECT_EQ(message([&] { huge.CheckFrames(1'000'000); }), "L'intervalle mène l'image 1000000 hors des dates acceptées " + span);

  ConversionOptions fileTimes;
  const ObsTimeRule files(fileTimes);
  EXPECT_THROW(files.ObsTime(0, INT64_MAX), FrameTimeError);
  EXPECT_THROW(files.ObsTime(0, INT64_MIN), FrameTimeError);
  EXPECT_EQ(files.ObsTime(0, FileTimeOf(983739913)), FileTimeOf(983739913));
}

}  // namespace
}  // namespace vantelor
