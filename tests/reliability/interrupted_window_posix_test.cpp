// The window stopped in the middle of a run by SIGINT, SIGTERM or SIGHUP, and by the loss of its X
// server: the run's temporaries go first, the files committed stay whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "settings/settings_options.h"
#include "settings/settings_store.h"
#include "tests/reliability/interrupted_run_fixture.h"

namespace vantelor {
namespace {

#ifdef VANTELOR_WINDOW

class InterruptedWindowTest : public InterruptedRunTest {
 protected:
  void SetUp() override {
    InterruptedRunTest::SetUp();
    // The window writes where the store says, PIC, 8-bit FITS and SER: the SER file's temporary lives
    // from the first frame to the last.
    ConversionOptions stored;
    stored.OutputFolder = out_.Str();
    stored.FitsOutput = true;
    stored.SerOutput = true;
    SaveSettings(OptionsControls(stored));
  }
  // The window on the film, converting it unattended.
  std::vector<std::string> Window() const { return {VANTELOR_WINDOW, "--film", film_.Str(), "--screenshot", shot_ / "shot.png"}; }

  // Freezes the child at a moment when a temporary of its run is on disk; false when the run ended first.
  bool StopWithATemporaryOnDisk(testing::ChildProcess& child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (child.Running() && std::chrono::steady_clock::now() < deadline) {
      if (testing::NamesIn(out_.Path()).size() == static_cast<std::size_t>(FinalNames())) {
        std::this_thread::yield();
        continue;
      }
      child.Kill(SIGSTOP);
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(child.Pid()), &info, WSTOPPED | WNOWAIT);
      int temporaries = 0;
      for (const std::string& name : testing::NamesIn(out_.Path())) temporaries += testing::IsTemporaryName(name);
      if (temporaries > 0) return true;
      child.Kill(SIGCONT);
    }
    return false;
  }

  testing::TempDir shot_;
};

TEST_F(InterruptedWindowTest, SignalsRemoveTheRunsTemporariesAndEndWith128PlusTheSignal) {
  const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& [signal, exitCode] : cases) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
    testing::ChildProcess child(Window(), testing::ChildOptions{}.WithEnv("QT_QPA_PLATFORM", "offscreen"));
    ASSERT_TRUE(StopWithATemporaryOnDisk(child)) << "the run ended before a temporary was seen";
    child.Kill(signal);
    child.Kill(SIGCONT);
    const testing::ChildResult r = child.Wait();
    EXPECT_EQ(r.ExitCode, exitCode) << r.Err;
    int temporaries = 0;
    ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
    EXPECT_EQ(temporaries, 0);
    EXPECT_LT(FinalNames(), 2 * kFrames);
  }
}

TEST_F(InterruptedWindowTest, TheLossOfTheXServerRemovesTheRunsTemporaries) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "/usr/bin/Xvfb is not installed";
  const auto named = [](const char* before, int d, const char* after) {
    std::string text(before);
    text.append(std::to_string(d)).append(after);
    return text;
  };
  // The run goes on on its own thread until the window's thread sees the server gone; on a loaded
  // machine the film may end first, which proves nothing: such a try is made again.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    SCOPED_TRACE(attempt);
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
    // A display number of this test's own: the first whose lock file is free.
    int display = 70 + static_cast<int>(getpid() % 200);
    while (fs::exists(named("/tmp/.X", display, "-lock"))) ++display;
    const std::string name = named(":", display, "");
    testing::ChildProcess server({"/usr/bin/Xvfb", name, "-nolisten", "tcp", "-screen", "0", "800x600x24"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const fs::path socket = named("/tmp/.X11-unix/X", display, "");
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    testing::ChildProcess window(Window(), testing::ChildOptions{}.WithEnv("QT_QPA_PLATFORM", "xcb").WithEnv("DISPLAY", name));
    ASSERT_TRUE(StopWithATemporaryOnDisk(window)) << "the run ended before a temporary was seen";
    server.KillAbruptly();
    server.Wait();
    window.Kill(SIGCONT);
    const testing::ChildResult r = window.Wait();
    if (fs::exists(out_.Path() / "i.ser")) continue;  // the whole film was converted first
    EXPECT_NE(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Signal, 0) << "the window crashed instead of ending: " << r.Err;
    int temporaries = 0;
    ExpectOnlyWholeFilesAndHiddenTemporaries(temporaries);
    EXPECT_EQ(temporaries, 0);
    return;
  }
  GTEST_SKIP() << "the film always ended before the window saw its X server go";
}

#endif

}  // namespace
}  // namespace vantelor
