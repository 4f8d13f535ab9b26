// A long film of tiny frames: the batch command's peak memory must not grow with the number of frames
// beyond the list of names. Peak sizes, not times, so the bound holds on any machine.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/posix_only.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

testing::ChildResult ConvertFilm(int frames, bool sequence = false) {
  testing::TempDir film;
  testing::TempDir out;
  const std::vector<std::uint8_t> frame = testing::EncodeBmp24(8, 8, [](int x, int y) {
    return Colour{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 5};
  });
  for (int i = 1; i <= frames; ++i) testing::WriteFileBytes(film / ("img" + std::to_string(i) + ".bmp"), frame);
  const std::vector<std::string> args =
      sequence ? std::vector<std::string>{VANTELOR_CONVERT, film.Str(), "-o", out.Str(), "-q", "--no-pic", "--no-fits",
                                          "--fits-sequence"}
               : std::vector<std::string>{VANTELOR_CONVERT, film.Str(), "-o", out.Str(), "-q", "--pic", "--fits", "16"};
  testing::ChildResult r = testing::RunChild(args, testing::ChildOptions().WithPeak().WithSmallSanitizerQuarantine());
  if (sequence) {
    // The empty primary, then one header block and one data block a frame.
    EXPECT_EQ(testing::NamesIn(out.Path()), std::vector<std::string>{"i.fit"});
    EXPECT_EQ(fs::file_size(out.Path() / "i.fit"), 2880u + 5760u * static_cast<std::uintmax_t>(frames));
    return r;
  }
  std::size_t files = 0;
  for (const std::string& name : testing::NamesIn(out.Path())) {
    files += !testing::IsTemporaryName(name) && fs::file_size(out.Path() / name) ==
                                                    (name.ends_with(".pic") ? testing::PicLength(8, 8)
                                                                            : testing::FitsLength(8, 8, 2));
  }
  EXPECT_EQ(files, 2u * static_cast<std::size_t>(frames));
  return r;
}

TEST(LoadTest, TenThousandFramesConvertInFlatMemory) {
  VANTELOR_POSIX_ONLY("the peak memory is measured with GNU time");
  if (!testing::CanMeasurePeak()) GTEST_SKIP() << "/usr/bin/time (GNU time) is not installed";
  testing::ScopedConfigHome config;
  const testing::ChildResult small = ConvertFilm(1000);
  ASSERT_EQ(small.ExitCode, 0) << small.Err;
  const testing::ChildResult large = ConvertFilm(10000);
  ASSERT_EQ(large.ExitCode, 0) << large.Err;
  // The names of 9,000 more frames take well under a MiB; a frame or an output kept per frame would not.
  EXPECT_LT(large.MaxRssKiB - small.MaxRssKiB, 8 * 1024)
      << "peak KiB: " << small.MaxRssKiB << " for 1,000 frames, " << large.MaxRssKiB << " for 10,000";
  std::printf("peak resident size: %ld KiB for 1,000 frames, %ld KiB for 10,000\n", small.MaxRssKiB,
              large.MaxRssKiB);
}

// The film as one FITS sequence: its frames go straight to their places in the file, none kept.
TEST(LoadTest, TenThousandFramesIntoOneFitsSequenceInFlatMemory) {
  VANTELOR_POSIX_ONLY("the peak memory is measured with GNU time");
  if (!testing::CanMeasurePeak()) GTEST_SKIP() << "/usr/bin/time (GNU time) is not installed";
  testing::ScopedConfigHome config;
  const testing::ChildResult small = ConvertFilm(1000, true);
  ASSERT_EQ(small.ExitCode, 0) << small.Err;
  const testing::ChildResult large = ConvertFilm(10000, true);
  ASSERT_EQ(large.ExitCode, 0) << large.Err;
  // The run's lists of names and input files grow by up to 8 MiB over 9,000 more frames (the sanitizer's
  // build the most); the 9,000 extensions kept in memory would add 50 MiB.
  EXPECT_LT(large.MaxRssKiB - small.MaxRssKiB, 12 * 1024)
      << "peak KiB: " << small.MaxRssKiB << " for 1,000 frames, " << large.MaxRssKiB << " for 10,000";
  std::printf("FITS sequence, peak resident size: %ld KiB for 1,000 frames, %ld KiB for 10,000\n", small.MaxRssKiB,
              large.MaxRssKiB);
}

}  // namespace
}  // namespace vantelor
