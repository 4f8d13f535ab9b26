// The batch command killed in the middle of a film (SIGKILL, or TerminateProcess on Windows): no handler
// runs, so whatever is on disk at that instant is what the user finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 1000;  // long enough that the last kill lands well before the end, even on a loaded machine

class InterruptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::uint8_t> frame = testing::EncodeBmp24(kWidth, kHeight, [](int x, int y) {
      return Colour{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 99};
    });
    for (int i = 1; i <= kFrames; ++i) testing::WriteFileBytes(film_ / ("img" + std::to_string(i) + ".bmp"), frame);
  }
  std::vector<std::string> Command() const {
    return {VANTELOR_CONVERT, film_.Str(), "-o", out_.Str(), "-q", "--pic", "--fits", "8", "--overwrite", "all"};
  }
  int FinalNames() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(out_.Path())) count += entry.path().extension() != ".part";
    return count;
  }
  // Every file under a final name is whole; anything else is a hidden temporary.
  void ExpectOnlyWholeFilesAndHiddenTemporaries(int& temporaries) const {
    temporaries = 0;
    for (const std::string& name : testing::NamesIn(out_.Path())) {
      const fs::path path = out_.Path() / name;
      if (testing::IsTemporaryName(name)) {
        ++temporaries;
        continue;
      }
      SCOPED_TRACE(name);
      ASSERT_TRUE(name.starts_with("i")) << "an unexpected file";
      if (name.ends_with(".pic")) {
        EXPECT_EQ(fs::file_size(path), testing::PicLength(kWidth, kHeight));
      } else {
        ASSERT_TRUE(name.ends_with(".fit"));
        EXPECT_EQ(fs::file_size(path), testing::FitsLength(kWidth, kHeight, 1));
        EXPECT_EQ(testing::FitsHeaderProblem(testing::ReadFileBytes(path.string()), kWidth, kHeight, 8), "");
      }
    }
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(InterruptedRunTest, KilledRunLeavesWholeFilesOnlyUnderFinalNames) {
  for (const int killAfter : {10, 300, 900}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " files");
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
    testing::ChildProcess child(Command());
    while (child.Running() && FinalNames() < killAfter) std::this_thread::yield();
    child.KillAbruptly();
    const testing::ChildResult r = child.Wait();
    ASSERT_TRUE(r.Killed) << "the run ended before it could be killed";
    int temporaries = 0;
    ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
    EXPECT_LE(temporaries, 1);  // one file is open at a time
    EXPECT_LT(FinalNames(), 2 * kFrames);

    // The next run replaces what is there and ends whole; a temporary left by the killed one stays hidden.
    const testing::ChildResult again = testing::RunChild(Command());
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(FinalNames(), 2 * kFrames);
    ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
    EXPECT_LE(temporaries, 1);
  }
}

}  // namespace
}  // namespace vantelor
