#pragma once

#include <cstdint>

namespace vantelor {

// How a run holds its frames: how many workers load frames at once, how far ahead of the frame being
// committed they may run, and how many frames a worker takes at a time.
struct FramesInFlight {
  int Workers = 1;  // 1: everything on the run's thread, one frame held
  int Ahead = 2;    // frames made and not yet committed; they hold temporaries, not pixels
  int Batch = 1;
};

// Frames that hold less than this are so small that a run spends its time handing them over and in
// the file system's locks: they are converted on the run's thread alone, which is then the fastest.
inline constexpr std::int64_t kTinyFrameMemory = std::int64_t{16} << 10;
// Small frames go to the workers in batches of about this many bytes.
inline constexpr std::int64_t kBatchMemory = std::int64_t{1} << 20;
// What a run holds beside its frames (its code and data, the writers' buffers, the threads' stacks),
// which the budget keeps room for.
inline constexpr std::int64_t kRunMemory = std::int64_t{16} << 20;
// The open temporaries of the frames made ahead stay below this many.
inline constexpr int kMostTemporariesAhead = 256;

// The one place that sets it: from the jobs asked for, the bytes one loaded frame holds (0 when not
// known), the memory budget (0: none) and the output files each frame gets. Each worker holds one
// frame, and the frame the scan showed is held beside them, so the workers are as many as the budget
// holds beside that one and the run's own memory, down to the run's thread alone.
// With `fitJobs` (jobs the user did not choose), tiny frames are converted on the run's thread alone.
FramesInFlight PlanFramesInFlight(int jobs, std::int64_t frameMemory, std::int64_t budget, int filesPerFrame = 0,
                                  bool fitJobs = false);

}  // namespace vantelor
