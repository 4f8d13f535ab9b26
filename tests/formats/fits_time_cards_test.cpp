#include "formats/fits_time_cards.h"

#include <gtest/gtest.h>

#include "formats/fits_header.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

std::vector<std::string> Images(const std::vector<FitsCard>& cards) {
  std::vector<std::string> images;
  for (const FitsCard& card : cards) images.push_back(card.Image());
  return images;
}

// 2001-03-04 21:05:12.3456 UTC.
constexpr UnixNanos kStart = 983739912'345'600'000;

TEST(FitsTimeCardsTest, DateObsCarriesTheMillisecondsAndAComment) {
  EXPECT_EQ(PreciseDateObsCard(kStart).Image(), "DATE-OBS= '2001-03-04T21:05:12.346' / start of observation, UTC");
  // 59.9996 s carries into the next minute, hour, day and year, as the second-wide texts do.
  EXPECT_EQ(PreciseDateObsCard(978307199'999'600'000).Image(),
            "DATE-OBS= '2001-01-01T00:00:00.000' / start of observation, UTC");
}

TEST(FitsTimeCardsTest, CardsFollowInTheirOrderWithValuesInFixedFormat) {
  // Without an exposure, the cards that need one are left out.
  EXPECT_EQ(Images(PreciseTimeCards(kStart, std::nullopt)),
            (std::vector<std::string>{"TIMESYS = 'UTC'                / time scale of the dates",
                                      "BUNIT   = 'adu'                / camera counts",
                                      "DATE-BEG= '2001-03-04T21:05:12.346' / start of exposure, UTC",
                                      "MJD-OBS =   51972.878615115741 / [d] MJD of DATE-OBS"}));
  EXPECT_EQ(Images(PreciseTimeCards(kStart, RationalSeconds{1, 25})),
            (std::vector<std::string>{"TIMESYS = 'UTC'                / time scale of the dates",
                                      "EXPTIME =                 0.04 / [s] exposure time",
                                      "DATE-END= '2001-03-04T21:05:12.386' / end of observation, UTC",
                                      "BUNIT   = 'adu'                / camera counts",
                                      "DATE-BEG= '2001-03-04T21:05:12.346' / start of exposure, UTC",
                                      "DATE-AVG= '2001-03-04T21:05:12.366000' / middle of exposure, UTC",
                                      "MJD-OBS =   51972.878615115741 / [d] MJD of DATE-OBS",
                                      "MJD-AVG =   51972.878615347222 / [d] MJD of DATE-AVG",
                                      "XPOSURE =                 0.04 / [s] exposure time"}));
}

TEST(FitsTimeCardsTest, EndIsDateObsAsWrittenPlusExptimeAsWritten) {
  // DATE-OBS 12.346: + 0.0004 s is 12.3464, + 0.033333333 s is 12.379333.
  const auto endCard = [](const RationalSeconds& exposure) { return PreciseTimeCards(kStart, exposure)[2].Image(); };
  EXPECT_EQ(endCard({1, 2500}), "DATE-END= '2001-03-04T21:05:12.346' / end of observation, UTC");
  EXPECT_EQ(endCard({1, 30}), "DATE-END= '2001-03-04T21:05:12.379' / end of observation, UTC");
  EXPECT_EQ(PreciseTimeCards(kStart, RationalSeconds{1, 30})[1].Image(), "EXPTIME =          0.033333333 / [s] exposure time");
  EXPECT_EQ(PreciseTimeCards(kStart, RationalSeconds{120, 1})[1].Image(), "EXPTIME =                120.0 / [s] exposure time");
  EXPECT_EQ(endCard({3600, 1}), "DATE-END= '2001-03-04T22:05:12.346' / end of observation, UTC");
  // A start half a millisecond before the second: DATE-OBS 13.000 and EXPTIME 0.125 give 13.125, where
  // the exact end (13.1245) rounded on its own would be 13.124.
  const std::vector<std::string> half = Images(PreciseTimeCards(983739912'999'500'000, RationalSeconds{1, 8}));
  EXPECT_EQ(PreciseDateObsCard(983739912'999'500'000).Image(), "DATE-OBS= '2001-03-04T21:05:13.000' / start of observation, UTC");
  EXPECT_EQ(half[1], "EXPTIME =                0.125 / [s] exposure time");
  EXPECT_EQ(half[2], "DATE-END= '2001-03-04T21:05:13.125' / end of observation, UTC");
  // A start on x.0015 s (DATE-OBS .002) and 0.125 s give .127, not the exact end's .126; a sum on a
  // half millisecond rounds to the even one.
  EXPECT_EQ(PreciseTimeCards(983739913'001'500'000, RationalSeconds{1, 8})[2].Image(),
            "DATE-END= '2001-03-04T21:05:13.127' / end of observation, UTC");
  EXPECT_EQ(PreciseTimeCards(983739913'000'000'000, RationalSeconds{5, 10000})[2].Image(),
            "DATE-END= '2001-03-04T21:05:13.000' / end of observation, UTC");
  EXPECT_EQ(PreciseTimeCards(983739913'001'000'000, RationalSeconds{5, 10000})[2].Image(),
            "DATE-END= '2001-03-04T21:05:13.002' / end of observation, UTC");
}

// The middle of 1/30 s is 16.666667 ms after DATE-OBS, to the microsecond; a middle past midnight
// carries the date and the MJD's day.
TEST(FitsTimeCardsTest, MiddleIsToTheMicrosecondAndCarriesAcrossMidnight) {
  const std::vector<std::string> thirtieth = Images(PreciseTimeCards(kStart, RationalSeconds{1, 30}));
  EXPECT_EQ(thirtieth[5], "DATE-AVG= '2001-03-04T21:05:12.362667' / middle of exposure, UTC");
  // 23:59:59.990 + 0.02 s / 2 is midnight exactly.
  const std::vector<std::string> midnight = Images(PreciseTimeCards(983750399'990'000'000, RationalSeconds{1, 50}));
  EXPECT_EQ(midnight[4], "DATE-BEG= '2001-03-04T23:59:59.990' / start of exposure, UTC");
  EXPECT_EQ(midnight[5], "DATE-AVG= '2001-03-05T00:00:00.000000' / middle of exposure, UTC");
  EXPECT_EQ(midnight[6], "MJD-OBS =   51972.999999884259 / [d] MJD of DATE-OBS");
  EXPECT_EQ(midnight[7], "MJD-AVG =   51973.000000000000 / [d] MJD of DATE-AVG");
  // Before 1970 the day still runs forward from its own midnight.
  EXPECT_EQ(PreciseTimeCards(-43'200'000'000'000, std::nullopt)[3].Image(), "MJD-OBS =   40586.500000000000 / [d] MJD of DATE-OBS");
  for (const std::string& card : thirtieth) EXPECT_EQ(card.find("Z'"), std::string::npos) << card;
}

TEST(FitsTimeCardsTest, EveryCardFitsItsEightyColumns) {
  const RationalSeconds longest{8'999'999'999, 1};
  std::vector<std::string> cards = Images(PreciseTimeCards(0, RationalSeconds{999'999'999, 1'000'000'000}));
  cards.push_back(PreciseDateObsCard(kStart).Image());
  for (const std::string& card : cards) EXPECT_LE(card.size(), kFitsCardWidth) << card;
  // An end beyond the span of a time stamp is refused, not wrapped into the past.
  EXPECT_THROW(PreciseTimeCards(kStart, longest), RangeError);
}

}  // namespace
}  // namespace vantelor
