// The commits of released frames: done in film order whichever thread does them, the first error ends
// them (the frames after it are never committed) and is raised on the run's thread.
#include "engine/released_commits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace vantelor {
namespace {

// The number travels as text in the Format field, where the commit functions below read it back.
PendingFrame FrameNumbered(int k) {
  PendingFrame frame;
  frame.Outputs.push_back({std::to_string(k), {}, {}, {}});
  return frame;
}

TEST(ReleasedCommitsTest, FramesAreCommittedInOrderByAnyThread) {
  std::vector<int> committed;
  // The vector has no lock: it relies on the commits being made one at a time, whichever thread
  // makes them.
  ReleasedCommits commits([&](PendingFrame& frame) { committed.push_back(std::stoi(frame.Outputs[0].Format)); }, 8);
  std::atomic<bool> done = false;
  std::vector<std::thread> helpers;
  for (int t = 0; t < 4; ++t) {
    helpers.emplace_back([&] {
      while (!done) commits.CommitReleased();
    });
  }
  for (int k = 0; k < 2000; ++k) {
    commits.Release(FrameNumbered(k));
    commits.RaiseError();
  }
  // The helpers are still running here, so Finish must share the last commits with them. The
  // results are read only after the joins.
  commits.Finish();
  done = true;
  for (std::thread& t : helpers) t.join();
  ASSERT_EQ(committed.size(), 2000u);
  for (int k = 0; k < 2000; ++k) EXPECT_EQ(committed[static_cast<std::size_t>(k)], k);
}

TEST(ReleasedCommitsTest, TheFirstErrorEndsTheCommitsAndIsRaised) {
  // From a limit that one frame reaches to one that ten frames never reach, so the error meets
  // both full and roomy queues.
  for (const std::size_t most : {1u, 3u, 100u}) {
    SCOPED_TRACE(most);
    std::vector<int> committed;
    ReleasedCommits commits(
        [&](PendingFrame& frame) {
          const int k = std::stoi(frame.Outputs[0].Format);
          if (k == 4) throw std::runtime_error("frame 4");
          committed.push_back(k);
        },
        most);
    bool raised = false;
    // The loop is inside the try as well, because the error may already come out while later
    // frames are being released.
    try {
      for (int k = 0; k < 10; ++k) {
        commits.Release(FrameNumbered(k));
        commits.CommitReleased();
      }
      commits.RaiseError();
    } catch (const std::runtime_error& e) {
      raised = std::string(e.what()) == "frame 4";
    }
    EXPECT_TRUE(raised);
    // Raising the error once does not use it up: Finish reports it again.
    EXPECT_THROW(commits.Finish(), std::runtime_error);
    EXPECT_EQ(committed, (std::vector<int>{0, 1, 2, 3}));
  }
}

}  // namespace
}  // namespace vantelor
