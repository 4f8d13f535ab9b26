#include "engine/frames_in_flight.h"

#include <algorithm>

namespace vantelor {

FramesInFlight PlanFramesInFlight(int jobs, std::int64_t frameMemory, std::int64_t budget, int filesPerFrame,
                                  bool fitJobs) {
  FramesInFlight plan;
  std::int64_t workers = std::max(1, jobs);
  if (budget > 0 && frameMemory > 0) workers = std::min(workers, (budget - kRunMemory) / frameMemory - 1);
  if (fitJobs && frameMemory > 0 && frameMemory < kTinyFrameMemory) workers = 1;
  plan.Workers = static_cast<int>(std::max<std::int64_t>(1, workers));
  plan.Ahead = 2 * plan.Workers;
  if (plan.Workers == 1 || frameMemory <= 0) return plan;
  // Batches of small frames, each worker with two of them ahead, as long as their temporaries stay few.
  std::int64_t batch = std::clamp<std::int64_t>(kBatchMemory / frameMemory, 1, 64);
  if (filesPerFrame > 0) {
    batch = std::min<std::int64_t>(batch, std::max(1, kMostTemporariesAhead / (2 * plan.Workers * filesPerFrame)));
  }
  plan.Batch = static_cast<int>(batch);
  plan.Ahead = 2 * plan.Workers * plan.Batch;
  return plan;
}

}  // namespace vantelor
