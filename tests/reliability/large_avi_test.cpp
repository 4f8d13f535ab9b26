// An OpenDML film over 1 GiB as ffmpeg writes it (grey 1920 x 1080, its frames past the first GiB in an
// AVIX part), on tmpfs: read whole with memory that does not follow the film, and cut in the middle of
// a frame, the whole frames before the cut and then a broken frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/avi_file.h"
#include "platform/errors.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/ffmpeg_avi.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kFilmWidth = 1920;
constexpr int kFilmHeight = 1080;
constexpr int kFilmFrames = 520;
constexpr std::size_t kFilmFrameBytes = std::size_t{kFilmWidth} * kFilmHeight;

// A folder on /dev/shm for the film, removed with it at the end.
class ShmFolder {
 public:
  ShmFolder() : path_(fs::path("/dev/shm") / ("vantelor_large_avi_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
    fs::create_directories(path_);
  }
  ~ShmFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// What ffmpeg decodes as frame k of the film.
Bytes FfmpegFrame(const std::string& film, int k) {
  const testing::CommandResult r = testing::RunCommand("ffmpeg -v error -i " + testing::ShellQuote(film) +
                                                       " -vf " + testing::ShellQuote("select=eq(n\\," + std::to_string(k) + ")") +
                                                       " -frames:v 1 -f rawvideo -pix_fmt gray -");
  return Bytes(r.Out.begin(), r.Out.end());
}

// The grey of a frame's picture, rows top first.
Bytes GreyOfPicture(const Bitmap& picture) {
  Bytes out;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const auto line = picture.ScanLine(y);
    for (std::int32_t x = 0; x < picture.Width(); ++x) out.push_back(line[3 * static_cast<std::size_t>(x)]);
  }
  return out;
}

// Why the film cannot be made here, or empty.
std::string MissingForTheFilm() {
  if (testing::kOnWindows || !fs::is_directory("/dev/shm")) return "the film is made on the tmpfs /dev/shm";
  if (const std::string missing = testing::FfmpegMissing(); !missing.empty()) return missing;
  if (fs::space("/dev/shm").available < std::uintmax_t{2} << 30) return "/dev/shm has under 2 GiB free for the film";
  return "";
}

// One test, so that the film is made once (ctest runs each test in a process of its own).
TEST(LargeAviTest, IsReadWholeInFlatMemoryAndCutGivesTheFramesBeforeThenABrokenFrame) {
  if (const std::string missing = MissingForTheFilm(); !missing.empty()) GTEST_SKIP() << missing;
  ShmFolder folder;
  const std::string film = (folder.Path() / "jupiter.avi").string();
  ASSERT_TRUE(testing::FfmpegWriteAvi(film, "gray", kFilmWidth, kFilmHeight, kFilmFrames, "-vtag Y800"));
  ASSERT_GT(fs::file_size(film), std::uintmax_t{1} << 30);

  Bytes buffer;
  SerFrame samples;
  Bitmap frame499;
  {
    SCOPED_TRACE("read whole");
    const AviFile file(film);
    ASSERT_EQ(file.FrameCount(), kFilmFrames);
    ASSERT_FALSE(file.Header().SuperIndex.empty()) << "ffmpeg wrote no OpenDML index";
    Bitmap frame;
    const std::size_t largest = testing::LargestAllocationDuring([&] {
      for (std::int32_t k = 0; k < kFilmFrames; ++k) file.ReadFrame(k, frame, samples, buffer, false);
    });
    // The file's bytes of a frame and its picture: one frame each, whatever the length of the film.
    EXPECT_LE(largest, 3 * kFilmFrameBytes);
    const Bytes last = GreyOfPicture(frame);
    file.ReadFrame(0, frame, samples, buffer, false);
    const Bytes first = GreyOfPicture(frame);
    EXPECT_EQ(first, FfmpegFrame(film, 0));
    EXPECT_EQ(last, FfmpegFrame(film, kFilmFrames - 1));
    EXPECT_NE(first, last);
    file.ReadFrame(499, frame499, samples, buffer, false);
  }

  // The batch command's peak memory on the whole film (every frame loaded and sampled, none written)
  // is that of a short film of the same frames.
  if (!testing::kOnWindows && testing::CanMeasurePeak()) {
    SCOPED_TRACE("the batch command");
    testing::ScopedConfigHome config;
    const std::string shortFilm = (folder.Path() / "short.avi").string();
    ASSERT_TRUE(testing::FfmpegWriteAvi(shortFilm, "gray", kFilmWidth, kFilmHeight, 20, "-vtag Y800"));
    const auto run = [&](const std::string& path) {
      return testing::RunChild({VANTELOR_CONVERT, path, "-o", folder.Path().string(), "--dry-run", "-j", "4",
                                "--fits", "16", "--no-pic"},
                               testing::ChildOptions().WithPeak().WithSmallSanitizerQuarantine());
    };
    const testing::ChildResult small = run(shortFilm);
    ASSERT_EQ(small.ExitCode, 0) << small.Err;
    const testing::ChildResult large = run(film);
    ASSERT_EQ(large.ExitCode, 0) << large.Err;
    EXPECT_NE(large.Out.find("i520.fit"), std::string::npos) << large.Out.substr(0, 400);
    EXPECT_LT(large.MaxRssKiB - small.MaxRssKiB, 8 * 1024)
        << "peak KiB: " << small.MaxRssKiB << " for 20 frames, " << large.MaxRssKiB << " for " << kFilmFrames;
    std::printf("peak resident size: %ld KiB for 20 frames, %ld KiB for %d\n", small.MaxRssKiB, large.MaxRssKiB, kFilmFrames);
  }

  // Cut in the middle of frame 500, in the AVIX part past the first GiB: its index is gone with the
  // end, the walk finds the whole frames before the cut, and the cut frame is a broken frame.
  SCOPED_TRACE("cut");
  fs::resize_file(film, fs::file_size(film) - 20 * (kFilmFrameBytes + 8) + kFilmFrameBytes / 2);
  const AviFile file(film);
  ASSERT_EQ(file.FrameCount(), 501);
  Bitmap frame;
  file.ReadFrame(499, frame, samples, buffer, false);
  EXPECT_EQ(GreyOfPicture(frame), GreyOfPicture(frame499));
  try {
    file.ReadFrame(500, frame, samples, buffer, false);
    FAIL() << "the cut frame was read";
  } catch (const BitmapError& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
}

}  // namespace
}  // namespace vantelor
