// The batch command stopped in the middle of a film. An abrupt kill (SIGKILL, or TerminateProcess on
// Windows) runs no handler, so whatever is on disk at that instant is what the user finds, until the
// next run that writes the same names.
#include "tests/reliability/interrupted_run_fixture.h"

namespace vantelor {
namespace {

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
      child.KillAbruptly();
      const testing::ChildResult r = child.Wait();
      ASSERT_TRUE(r.Killed) << "the run ended before it could be killed";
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

}  // namespace
}  // namespace vantelor
