// The batch command stopped in the middle of a film by SIGINT, SIGTERM or SIGHUP, which remove the
// temporaries first.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>

#include "tests/reliability/interrupted_run_fixture.h"

namespace vantelor {
namespace {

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

// The output folder is moved away while the child is frozen with temporaries open in it; the stop
// signal then removes them where the folder went, through the folder's descriptor.
TEST_F(InterruptedRunTest, ASignalRemovesTheTemporariesOfAFolderMovedAway) {
  const fs::path moved = out_.Path().string() + ".moved";
  for (const int jobs : {1, 15}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
    testing::ChildProcess child(Command(jobs));
    int temporaries = 0;
    while (child.Running() && temporaries == 0) {
      child.Kill(SIGSTOP);
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(child.Pid()), &info, WSTOPPED | WNOWAIT);
      for (const std::string& name : testing::NamesIn(out_.Path())) temporaries += testing::IsTemporaryName(name);
      if (temporaries == 0) child.Kill(SIGCONT);
    }
    ASSERT_GT(temporaries, 0) << "the run ended before a temporary was seen";
    fs::rename(out_.Path(), moved);
    child.Kill(SIGTERM);
    child.Kill(SIGCONT);
    const testing::ChildResult r = child.Wait();
    // The signal, or the commit that finds the folder gone, ends the run: either way nothing is left.
    EXPECT_TRUE(r.ExitCode == 143 || r.ExitCode == 1) << r.ExitCode << " " << r.Err;
    for (const std::string& name : testing::NamesIn(moved)) EXPECT_FALSE(testing::IsTemporaryName(name)) << name;
    fs::remove_all(moved);
  }
}

}  // namespace
}  // namespace vantelor
