#include "platform/capture_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/bmp_writer.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t k100ns = 100;
// 2023-01-20 00:00:00 UTC in nanoseconds since 1970.
constexpr UnixNanos kDay = 1'674'172'800LL * 1'000'000'000;
constexpr UnixNanos At(int h, int m, int s, std::int64_t nanos = 0) {
  return kDay + ((h * 60LL + m) * 60 + s) * 1'000'000'000 + nanos;
}

// The film's NAME.txt as the most used planetary capture program writes it (from its public
// description): Key=Value lines under a title, local and UT times of day with milliseconds, the day in
// Date as Date_format says, and lines of its own we do not read.
constexpr const char* kFilmLog =
    "FireCapture v2.7  Settings\r\n"
    "------------------------------------\r\n"
    "Observer=Anne Dupr\xC3\xA9\r\n"
    "Location=Lyon\r\n"
    "Scope=C8 2032mm\r\n"
    "Camera=ZWO ASI224MC\r\n"
    "Filter=R\r\n"
    "CMI=280.4\xC2\xB0 CMII=114.7\xC2\xB0 (during mid of capture)\r\n"
    "Date=200123\r\n"
    "Start=142345.125\r\n"
    "Start(UT)=132345.125\r\n"
    "Mid(UT)=132345.625\r\n"
    "End(UT)=132346.125\r\n"
    "Duration=1.000s\r\n"
    "Date_format=ddMMyy\r\n"
    "Frames captured=5\r\n"
    "File type=SER\r\n"
    "Binning=no\r\n"
    "ROI=4x3\r\n"
    "FPS (avg.)=5\r\n"
    "Shutter=10,50ms\r\n"
    "Gain=300 (50%)\r\n";

// HH_MM_SS.CameraSettings.txt of the other program: an INI-like file, its camera's section, ISO times
// to the 100 ns with a trailing Z.
constexpr const char* kCameraSettings =
    "[ZWO ASI290MM]\n"
    "Debayer Preview=Off\n"
    "Colour Space=MONO8\n"
    "Binning=2\n"
    "Gain=250\n"
    "Exposure=12.5\n"
    "Timestamp Frames=Off\n"
    "StartCapture=2023-01-20T23:59:59.9000000Z\n"
    "MidCapture=2023-01-21T00:00:00.0500000Z\n"
    "EndCapture=2023-01-21T00:00:00.2000001Z\n"
    "FrameCount=4\n";

TEST(CaptureLogTest, ReadsTheFilmsLog) {
  const CaptureLog log = ParseCaptureLog(kFilmLog, "2023-01-20-1323_1-U-R-Jup");
  EXPECT_EQ(log.Observer, "Anne Dupr\xC3\xA9");
  EXPECT_EQ(log.Telescope, "C8 2032mm");
  EXPECT_EQ(log.Camera, "ZWO ASI224MC");
  EXPECT_EQ(log.Filter, "R");
  EXPECT_EQ(log.Exposure, (RationalSeconds{1050, 100000}));
  EXPECT_EQ(log.Gain, "300");
  EXPECT_EQ(log.Binning, 1);
  EXPECT_EQ(log.Start, At(13, 23, 45, 125 * kMs));
  EXPECT_EQ(log.Mid, At(13, 23, 45, 625 * kMs));
  EXPECT_EQ(log.End, At(13, 23, 46, 125 * kMs));
  EXPECT_EQ(log.FrameCount, 5);
}

TEST(CaptureLogTest, ReadsTheCameraSettings) {
  const CaptureLog log = ParseCaptureLog(kCameraSettings);
  EXPECT_EQ(log.Gain, "250");
  EXPECT_EQ(log.Exposure, (RationalSeconds{125, 10000}));
  EXPECT_EQ(log.Binning, 2);
  EXPECT_EQ(log.Start, At(23, 59, 59, 900 * kMs));
  EXPECT_EQ(log.Mid, At(24, 0, 0, 50 * kMs));
  EXPECT_EQ(log.End, At(24, 0, 0, 200 * kMs + k100ns));
  EXPECT_EQ(log.FrameCount, 4);
  EXPECT_EQ(log.Observer, "");
  EXPECT_FALSE(log.IsEmpty());
}

TEST(CaptureLogTest, ReadsEachFieldInTheFormsLogsWriteIt) {
  struct Case {
    const char* Text;
    const char* FilmName;
    std::function<bool(const CaptureLog&)> Holds;
  };
  const Case cases[] = {
      // Separators and letter case of keys.
      {"OBSERVER: Jean", "", [](const CaptureLog& l) { return l.Observer == "Jean"; }},
      {"  telescope =  Newton 200  ", "", [](const CaptureLog& l) { return l.Telescope == "Newton 200"; }},
      // Exposures: milliseconds unless told, both decimal marks.
      {"Shutter=10.5", "", [](const CaptureLog& l) { return l.Exposure == RationalSeconds{105, 10000}; }},
      {"Shutter=0,02 s", "", [](const CaptureLog& l) { return l.Exposure == RationalSeconds{2, 100}; }},
      {"Exposure=500us", "", [](const CaptureLog& l) { return l.Exposure == RationalSeconds{500, 1000000}; }},
      {"Exposure=2sec", "", [](const CaptureLog& l) { return l.Exposure == RationalSeconds{2, 1}; }},
      {"Exposure=fast", "", [](const CaptureLog& l) { return !l.Exposure && l.IsEmpty(); }},
      {"Exposure=10 minutes", "", [](const CaptureLog& l) { return !l.Exposure; }},
      // Gains keep their number, with a point.
      {"Gain=1,5", "", [](const CaptureLog& l) { return l.Gain == "1.5"; }},
      {"Gain=auto", "", [](const CaptureLog& l) { return l.Gain.empty(); }},
      // Binning.
      {"Binning=2x2", "", [](const CaptureLog& l) { return l.Binning == 2; }},
      {"Binning=1x2", "", [](const CaptureLog& l) { return !l.Binning; }},
      {"Binning=3", "", [](const CaptureLog& l) { return l.Binning == 3; }},
      // Times of day on the Date key's day in its forms, or on the day that begins the film's name.
      {"Date=2023-01-20\nStart(UT)=13:23:45,5", "", [](const CaptureLog& l) { return l.Start == At(13, 23, 45, 500 * kMs); }},
      {"Date=20.01.2023\nStart(UT)=13:23:45", "", [](const CaptureLog& l) { return l.Start == At(13, 23, 45); }},
      {"Date=230120\nDate_format=yyMMdd\nStart(UT)=132345", "", [](const CaptureLog& l) { return l.Start == At(13, 23, 45); }},
      {"Date=012023\nDate_format=MMddyy\nStart(UT)=132345", "", [](const CaptureLog& l) { return l.Start == At(13, 23, 45); }},
      {"Start(UT)=132345.1", "2023-01-20-1323_1-U-G-Jup", [](const CaptureLog& l) { return l.Start == At(13, 23, 45, 100 * kMs); }},
      {"Start(UT)=132345.1", "jupiter", [](const CaptureLog& l) { return !l.Start && l.IsEmpty(); }},
      {"Start(UT)=2023-01-20 13:23:45", "", [](const CaptureLog& l) { return l.Start == At(13, 23, 45); }},
      // An end after midnight, written without its day, is on the next day.
      {"Date=200123\nStart(UT)=235959.5\nEnd(UT)=000000.5", "",
       [](const CaptureLog& l) { return l.End == At(24, 0, 0, 500 * kMs); }},
      // Impossible dates and times are no times.
      {"Date=310223\nStart(UT)=132345", "", [](const CaptureLog& l) { return !l.Start; }},
      {"Start(UT)=2023-01-20T25:00:00", "", [](const CaptureLog& l) { return !l.Start; }},
      // Frames.
      {"Frames captured=3600", "", [](const CaptureLog& l) { return l.FrameCount == 3600; }},
      {"FrameCount=0", "", [](const CaptureLog& l) { return !l.FrameCount; }},
      // Text that is not UTF-8 is Windows-1252.
      {"Observer=Andr\xE9 \x80", "", [](const CaptureLog& l) { return l.Observer == "Andr\xC3\xA9 \xE2\x82\xAC"; }},
      // Nothing we know.
      {"[camera]\n; comment\nsome words\nPan=0\nCamera=\n", "", [](const CaptureLog& l) { return l.IsEmpty(); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.Holds(ParseCaptureLog(c.Text, c.FilmName))) << c.Text;
}

// The same path, whichever separators it is written with.
::testing::AssertionResult SamePath(const std::string& actual, const std::string& expected) {
  if (PathFromUtf8(actual) == PathFromUtf8(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << actual << "' is not '" << expected << "'";
}

TEST(CaptureLogTest, FindsTheLogBesideTheFilm) {
  testing::TempDir dir;
  const auto touch = [&](const std::string& name) { testing::WriteFileBytes(dir / name, {'G', '=', '1'}); };
  std::filesystem::create_directory(dir.Path() / "jupiter");
  touch("jup.ser");
  EXPECT_EQ(CaptureLogPathFor(dir / "jup.ser"), "");
  EXPECT_EQ(CaptureLogPathFor(""), "");
  touch("jup.txt");
  EXPECT_TRUE(SamePath(CaptureLogPathFor(dir / "jup.ser"), dir / "jup.txt"));
  touch("jup.CameraSettings.txt");
  EXPECT_TRUE(SamePath(CaptureLogPathFor(dir / "jup.ser"), dir / "jup.CameraSettings.txt"));
  // A folder of frames: its name's log inside it, or beside it first.
  touch("jupiter/jupiter.txt");
  EXPECT_TRUE(SamePath(CaptureLogPathFor(dir / "jupiter"), dir / "jupiter/jupiter.txt"));
  touch("jupiter.txt");
  EXPECT_TRUE(SamePath(CaptureLogPathFor(dir / "jupiter"), dir / "jupiter.txt"));
  EXPECT_TRUE(SamePath(CaptureLogPathFor(dir / "jupiter/"), dir / "jupiter.txt"));

  // A log without a line we know is no log.
  EXPECT_FALSE(ReadCaptureLog(dir / "jup.txt", "jup").has_value());
  testing::WriteFileBytes(dir / "jup.txt", std::vector<std::uint8_t>(kFilmLog, kFilmLog + std::string(kFilmLog).size()));
  const std::optional<CaptureLog> log = ReadCaptureLog(dir / "jup.txt", "jup");
  ASSERT_TRUE(log.has_value());
  EXPECT_EQ(log->Camera, "ZWO ASI224MC");
}

}  // namespace
}  // namespace vantelor
