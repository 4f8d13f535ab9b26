/*
 * Checks what a film's time stamps tell of its capture (mean rate, dropped frames, stamps out of
 * order) and where the report on it goes. Lists of milliseconds become stamps counted from one
 * fixed start and pass through FindInStamps, whose findings are held against a table. The path
 * test needs only the options, with no film on disk.
 */
#include "engine/capture_report.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/path_text.h"

namespace vantelor {
namespace {

constexpr UnixNanos kReportStart = 983739912'000'000'000;  // 2001-03-04 21:05:12 UTC
constexpr UnixNanos kReportMilli = 1'000'000;

std::vector<UnixNanos> ReportStamps(std::initializer_list<std::int64_t> millis) {
  std::vector<UnixNanos> stamps;
  for (const std::int64_t m : millis) stamps.push_back(kReportStart + m * kReportMilli);
  return stamps;
}

TEST(CaptureReportTest, StampsTellTheRateTheDroppedFramesAndTheOutOfOrderOnes) {
  struct Case {
    const char* Name;
    std::vector<UnixNanos> Stamps;
    std::optional<double> Rate;
    std::int64_t Dropped;
    std::int64_t OutOfOrder;
  };
  // The rate is the number of intervals over the whole span: four in 200 ms give 20, even with a
  // frame missing. A gap of 160 ms among gaps of 40 counts three dropped frames; one of 60 ms
  // counts none.
  const Case cases[] = {
      {"steady", ReportStamps({0, 40, 80, 120, 160}), 25.0, 0, 0},
      {"jitter is no drop", ReportStamps({0, 41, 79, 139, 160}), 25.0, 0, 0},
      {"one frame missing", ReportStamps({0, 40, 120, 160, 200}), 20.0, 1, 0},
      {"three frames missing", ReportStamps({0, 40, 80, 240, 280}), 4 * 1000.0 / 280, 3, 0},
      {"one stamp back", ReportStamps({0, 40, 30, 80, 120}), 1000.0 / 30, 0, 1},
      {"all the same", ReportStamps({0, 0, 0}), std::nullopt, 0, 0},
      {"one frame", ReportStamps({0}), std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const StampFindings found = FindInStamps(c.Stamps);
    EXPECT_EQ(found.Frames, static_cast<std::int64_t>(c.Stamps.size()));
    ASSERT_EQ(found.MeanRate.has_value(), c.Rate.has_value());
    if (c.Rate) {
      EXPECT_NEAR(*found.MeanRate, *c.Rate, 1e-9);
    }
    EXPECT_EQ(found.Dropped, c.Dropped);
    EXPECT_EQ(found.OutOfOrder, c.OutOfOrder);
  }
  // Earliest and latest go by value, not by position: the third stamp is the earliest here.
  const StampFindings back = FindInStamps(ReportStamps({10, 40, 0, 80}));
  EXPECT_EQ(back.Earliest, kReportStart);
  EXPECT_EQ(back.Latest, kReportStart + 80 * kReportMilli);
}

TEST(CaptureReportTest, NamedFromTheFilmsStemInTheOutputFolder) {
  ConversionOptions options;
  options.OutputFolder = "/out";
  options.FilmFolder = "/films/m42/";
  EXPECT_EQ(CaptureReportPath(options), AddBackslash("/out") + "m42.rapport.txt");
  options.FilmFolder = "/films/lune.SER";
  EXPECT_EQ(CaptureReportPath(options), AddBackslash("/out") + "lune.rapport.txt");
}

}  // namespace
}  // namespace vantelor
