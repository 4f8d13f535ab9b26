#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(DateTimeTest, DayZeroIsThe30thOfDecember1899) {
  EXPECT_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(EncodeDateTime({1970, 1, 1, 0, 0, 0, 0}), 25569.0);
  EXPECT_EQ(EncodeDateTime({2000, 1, 1, 12, 0, 0, 0}), 36526.5);
  EXPECT_EQ(FromUnixSeconds(86400 + 43200), 25570.5);
}

TEST(DateTimeTest, DecodesWhatItEncodes) {
  const CivilTime t{2001, 3, 4, 21, 5, 12, 345};
  EXPECT_EQ(DecodeDateTime(EncodeDateTime(t)), t);
  EXPECT_EQ(FormatDate(EncodeDateTime(t)), "2001-03-04");
  EXPECT_EQ(FormatTime(EncodeDateTime(t)), "21:05:12");
}

}  // namespace
}  // namespace vantelor
