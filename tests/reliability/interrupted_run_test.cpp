// The batch command stopped in the middle of a film. SIGKILL runs no handler, so whatever is on disk at
// that instant is what the user finds, until the next run that writes the same names; SIGINT, SIGTERM and
// SIGHUP remove the temporaries first.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>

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
  std::vector<std::string> Command(int jobs = 1) const {
    return {VANTELOR_CONVERT, film_.Str(), "-o",  out_.Str(),  "-q", "--pic", "--fits",
            "8",              "--overwrite", "all", "--jobs", std::to_string(jobs)};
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
  // A frame's PIC and FITS files are written side by side; with N jobs at most 2N frames are written
  // ahead of the one being committed.
  struct Case {
    int Jobs;
    int MostTemporaries;
  };
  for (const Case& c : {Case{1, 2}, Case{4, 2 * (2 * 4 + 1)}}) {
    for (const int killAfter : {10, 300, 900}) {
      SCOPED_TRACE(std::to_string(c.Jobs) + " jobs, killed after " + std::to_string(killAfter) + " files");
      fs::remove_all(out_.Path());
      fs::create_directory(out_.Path());
      testing::ChildProcess child(Command(c.Jobs));
      while (child.Running() && FinalNames() < killAfter) std::this_thread::yield();
      child.Kill(SIGKILL);
      const testing::ChildResult r = child.Wait();
      ASSERT_EQ(r.Signal, SIGKILL) << "the run ended before it could be killed";
      int temporaries = 0;
      ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
      EXPECT_LE(temporaries, c.MostTemporaries);
      EXPECT_LT(FinalNames(), 2 * kFrames);

      // The next run replaces what is there and ends whole, removing the temporaries the killed one left.
      const testing::ChildResult again = testing::RunChild(Command(c.Jobs));
      ASSERT_EQ(again.ExitCode, 0) << again.Err;
      EXPECT_EQ(FinalNames(), 2 * kFrames);
      ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
      EXPECT_EQ(temporaries, 0);
    }
  }
}

// The child is frozen with SIGSTOP until a temporary is seen on disk while it is frozen; the signal is
// then sent and the child let go, so that it always meets the signal with a temporary open.
TEST_F(InterruptedRunTest, SignalsRemoveTheTemporariesAndEndWith128PlusTheSignal) {
  const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& [signal, exitCode] : cases) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
    testing::ChildProcess child(Command());
    int temporaries = 0;
    while (child.Running()) {
      if (testing::NamesIn(out_.Path()).size() == static_cast<std::size_t>(FinalNames())) {
        std::this_thread::yield();
        continue;
      }
      child.Kill(SIGSTOP);
      // Stopped at once for its own threads: what is on disk now stays until it goes on.
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(child.Pid()), &info, WSTOPPED | WNOWAIT);
      for (const std::string& name : testing::NamesIn(out_.Path())) temporaries += testing::IsTemporaryName(name);
      if (temporaries > 0) break;
      child.Kill(SIGCONT);
    }
    ASSERT_GT(temporaries, 0) << "the run ended before a temporary was seen";
    child.Kill(signal);
    child.Kill(SIGCONT);
    const testing::ChildResult r = child.Wait();
    EXPECT_EQ(r.ExitCode, exitCode) << r.Err;
    ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
    EXPECT_EQ(temporaries, 0);
    EXPECT_LT(FinalNames(), 2 * kFrames);
  }
}

}  // namespace
}  // namespace vantelor
