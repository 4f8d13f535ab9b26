#include "engine/obs_time.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(ObsTimeTest, ManualTimeJoinsTheDateOfOnePickerAndTheTimeOfTheOther) {
  ConversionOptions options;
  options.ManualObsTime = true;
  options.ManualDate = EncodeDateTime({2001, 3, 4, 17, 44, 1, 0});
  options.ManualTime = EncodeDateTime({2026, 12, 22, 21, 5, 12, 0});
  EXPECT_EQ(ObsTextsFor(ObsTime(options, 0)), (ObsTexts{"2001-03-04", "21:05:12"}));
}

TEST(ObsTimeTest, FileTimeIsItsUtTimeToTheSecond) {
  ConversionOptions options;
  // 2001-03-04 21:05:13 UTC: an odd second stays odd.
  EXPECT_EQ(ObsTextsFor(ObsTime(options, 983739913)), (ObsTexts{"2001-03-04", "21:05:13"}));
  EXPECT_EQ(ObsTextsFor(ObsTime(options, 0)), (ObsTexts{"1970-01-01", "00:00:00"}));
  // A summer date: no daylight-saving shift in UT.
  EXPECT_EQ(ObsTextsFor(ObsTime(options, 1625140800)), (ObsTexts{"2021-07-01", "12:00:00"}));
}

TEST(ObsTimeTest, TextsRoundToTheMillisecondThenDropIt) {
  // 23:59:59.9996 rounds to the next day's midnight; 23:59:59.9994 keeps its second.
  const DateTime day = EncodeDateTime({2000, 2, 28, 0, 0, 0, 0});
  EXPECT_EQ(ObsTextsFor(day + (86399.9996 / 86400.0)), (ObsTexts{"2000-02-29", "00:00:00"}));
  EXPECT_EQ(ObsTextsFor(day + (86399.9994 / 86400.0)), (ObsTexts{"2000-02-28", "23:59:59"}));
  EXPECT_EQ(ObsTextsFor(day + (86399.9 / 86400.0)), (ObsTexts{"2000-02-28", "23:59:59"}));
}

}  // namespace
}  // namespace vantelor
