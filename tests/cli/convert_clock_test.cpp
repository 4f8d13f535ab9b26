// The batch command's clocks, with the machine's clock and time zone set from outside by faketime.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/posix_only.h"

namespace vantelor {
namespace {

using testing::ShellQuote;

constexpr const char* kFaketime = "/usr/bin/faketime";

std::string Card(const std::vector<std::uint8_t>& bytes, int slot) {
  const auto begin = bytes.begin() + (slot - 1) * 80L;
  std::string card(begin, begin + 80);
  return card.substr(0, card.find_last_not_of(' ') + 1);
}

struct ZoneCase {
  std::string Zone;
  std::string UtcNow;   // the machine's clock, in UTC
  std::string Date;     // slot 17: the UTC date
  std::string History;  // slot 19: the local date and time
};

TEST(ConvertClockTest, DateIsTheUtcDateAndHistoryTheLocalClockInEveryZone) {
  VANTELOR_POSIX_ONLY("faketime and TZ zones stand in for the machine's clock");
  if (access(kFaketime, X_OK) != 0) GTEST_SKIP() << kFaketime << " is not installed";
  const std::vector<ZoneCase> cases{
      {"America/New_York", "2026-12-22 04:29:00", "2026-12-22", "2026-12-21 23:29"},
      {"Asia/Tokyo", "2026-12-22 15:30:00", "2026-12-22", "2026-12-23 00:30"},
      {"UTC", "2026-12-31 23:59:30", "2026-12-31", "2026-12-31 23:59"},
  };
  testing::ScopedConfigHome config;
  testing::TempDir film;
  testing::TempDir out;
  testing::WriteFileBytes(film / "img1.bmp", testing::EncodeBmp24(2, 2, [](int, int) { return Colour{1, 2, 3}; }));
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.Zone);
    // faketime reads its start time in UTC; the command then runs in the zone of the case. A sanitizer
    // runtime must not refuse the preloaded clock library.
    const std::string command =
        "TZ=UTC " + std::string(kFaketime) + " " + ShellQuote(c.UtcNow) + " env TZ=" + c.Zone +
        " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " + ShellQuote(VANTELOR_CONVERT) +
        " " + ShellQuote(film.Str()) + " -o " + ShellQuote(out.Str()) +
        " -q --no-pic --fits 8 --overwrite all --obs-time 2001-03-04T21:05:12";
    const testing::CommandResult r = testing::RunCommand(command);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<std::uint8_t> file = testing::ReadFileBytes(out / "i1.fit");
    ASSERT_GE(file.size(), 2880u);
    EXPECT_EQ(Card(file, 17), "DATE    = '" + c.Date + "'");
    // The seconds run on while the command starts; the minute stays.
    EXPECT_EQ(Card(file, 19).substr(0, 55), "HISTORY   FITS Convertion by Vantelor  " + c.History);
    EXPECT_EQ(Card(file, 10), "DATE-OBS= '2001-03-04T21:05:12'");
  }
}

}  // namespace
}  // namespace vantelor
