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

// The one place that sets it: from the jobs asked for, the bytes one loaded frame holds and the memory
// budget (0: none). Each worker holds one frame, and the frame the scan showed is held beside them, so
// the workers are as many as the budget holds beside that one, down to the run's thread alone.
FramesInFlight PlanFramesInFlight(int jobs, std::int64_t frameMemory, std::int64_t budget);

}  // namespace vantelor
