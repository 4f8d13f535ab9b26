// The batch command started with its standard descriptors closed (`>&-`, as cron and some launchers
// start programs): the first file it opened took descriptor 1, and status lines went into finished
// files. The descriptors are pointed at the null device first thing at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// Searches the whole file, since a stray write can land at any offset. An empty text would count
// as found.
bool Holds(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(ClosedStreamsTest, NoStatusTextGoesIntoAFile) {
  VANTELOR_POSIX_ONLY("descriptors closed in the child");
  testing::ScopedConfigHome config;
  testing::TempDir film;
  constexpr int kFrames = 150;
  for (int i = 1; i <= kFrames; ++i) {
    testing::WriteFileBytes(film / ("img" + std::to_string(i) + ".bmp"), testing::EncodeBmp24(40, 30, [i](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(x + i), static_cast<std::uint8_t>(y), 9};
                            }));
  }
  // POSIX gives a newly opened file the lowest free descriptor. With 1 alone closed, the first
  // file opened could become standard output; with 0, 1 and 2 closed, the first would take 0 and a
  // later one 1.
  const std::vector<std::vector<int>> closings = {{1}, {0, 1, 2}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE("closed: " + std::to_string(closed.size()) + " from " + std::to_string(closed.front()));
    // Each round gets an empty folder, so files from the round before cannot satisfy the count
    // below.
    testing::TempDir out;
    const testing::ChildResult r = testing::RunChild(
        {VANTELOR_CONVERT, film.Str(), "-o", out.Str(), "--pic", "--fits", "8", "-j", "15", "--obs-time",
         "2001-03-04T21:05:12"},
        testing::ChildOptions().WithClosed(closed));
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<std::string> names = testing::NamesIn(out.Path());
    // Each frame gives one PIC and one FITS file, 300 in all. Stopping here on a mismatch keeps
    // the loop from passing over too few files.
    ASSERT_EQ(names.size(), 2u * kFrames);
    for (const std::string& name : names) {
      const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(out / name);
      const bool fits = name.ends_with(".fit");
      // Text added at the end shows as a wrong length; text written over existing bytes leaves the
      // length alone, so the contents are searched as well.
      EXPECT_EQ(bytes.size(), fits ? testing::FitsLength(40, 30, 1) : testing::PicLength(40, 30)) << name;
      EXPECT_FALSE(Holds(bytes, ".bmp 2001-03-04") || Holds(bytes, "images dans le film") ||
                   Holds(bytes, "Convertion termin"))
          << name << " holds status text";
      if (fits) {
        EXPECT_EQ(testing::FitsHeaderProblem(bytes, 40, 30, 8), "") << name;
      }
    }
  }
}

}  // namespace
}  // namespace vantelor
