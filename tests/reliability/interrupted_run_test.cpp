// The batch command stopped in the middle of a film. An abrupt kill (SIGKILL, or TerminateProcess on
// Windows) runs no handler, so whatever is on disk at that instant is what the user finds, until the
// next run that writes the same names.
#include "tests/reliability/interrupted_run_fixture.h"

#include "engine/frames_in_flight.h"
#include "frames/frame_loader.h"

namespace vantelor {
namespace {

TEST_F(InterruptedRunTest, KilledRunLeavesWholeFilesOnlyUnderFinalNames) {
  // A frame's PIC and FITS files are written side by side; at most the frames in flight that the run
  // plans (2N for N jobs, in batches of small frames) are written ahead of the one being committed.
  struct Case {
    int Jobs;
    int MostTemporaries;
  };
  const FramesInFlight four = PlanFramesInFlight(4, BmpFrameMemory(kWidth, kHeight, FrameFormat::Bit24, 1), 0, 2);
  ASSERT_GE(four.Ahead, 2 * 4);
  for (const Case& c : {Case{1, 2}, Case{4, 2 * (four.Ahead + 1)}}) {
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
