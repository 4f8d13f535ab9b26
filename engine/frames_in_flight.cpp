#include "engine/frames_in_flight.h"

#include <algorithm>

namespace vantelor {

FramesInFlight PlanFramesInFlight(int jobs, std::int64_t frameMemory, std::int64_t budget) {
  FramesInFlight plan;
  std::int64_t workers = std::max(1, jobs);
  if (budget > 0 && frameMemory > 0) workers = std::min(workers, budget / frameMemory - 1);
  plan.Workers = static_cast<int>(std::max<std::int64_t>(1, workers));
  plan.Ahead = 2 * plan.Workers;
  return plan;
}

}  // namespace vantelor
