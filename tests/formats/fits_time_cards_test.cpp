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
  EXPECT_EQ(Images(PreciseTimeCards(kStart, std::nullopt)),
            (std::vector<std::string>{"TIMESYS = 'UTC'                / time scale of the dates",
                                      "BUNIT   = 'adu'                / camera counts"}));
  EXPECT_EQ(Images(PreciseTimeCards(kStart, RationalSeconds{1, 25})),
            (std::vector<std::string>{"TIMESYS = 'UTC'                / time scale of the dates",
                                      "EXPTIME =                 0.04 / [s] exposure time",
                                      "DATE-END= '2001-03-04T21:05:12.386' / end of observation, UTC",
                                      "BUNIT   = 'adu'                / camera counts"}));
}

TEST(FitsTimeCardsTest, EndIsTheUnroundedStartPlusTheExposure) {
  // 12.3456 + 0.0004 s is 12.346 exactly, 12.3456 + 1/30 s is 12.37893 s.
  const auto endCard = [](const RationalSeconds& exposure) { return PreciseTimeCards(kStart, exposure)[2].Image(); };
  EXPECT_EQ(endCard({1, 2500}), "DATE-END= '2001-03-04T21:05:12.346' / end of observation, UTC");
  EXPECT_EQ(endCard({1, 30}), "DATE-END= '2001-03-04T21:05:12.379' / end of observation, UTC");
  EXPECT_EQ(PreciseTimeCards(kStart, RationalSeconds{1, 30})[1].Image(), "EXPTIME =          0.033333333 / [s] exposure time");
  EXPECT_EQ(PreciseTimeCards(kStart, RationalSeconds{120, 1})[1].Image(), "EXPTIME =                120.0 / [s] exposure time");
  EXPECT_EQ(endCard({3600, 1}), "DATE-END= '2001-03-04T22:05:12.346' / end of observation, UTC");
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
