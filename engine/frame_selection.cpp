/*
 * Reduces the options' first, last and step to a start index, a stride and a count, which
 * FilmIndex combines.
 */
#include "engine/frame_selection.h"

#include <algorithm>

#include "platform/errors.h"

namespace vantelor {
FrameSelection::FrameSelection(const ConversionOptions& options, int frameCount) {
  const int first = options.FirstFrame.value_or(1);
  const int last = options.LastFrame.value_or(frameCount);
  step_ = options.FrameStep.value_or(1);
  whole_ = !options.FirstFrame && !options.LastFrame && !options.FrameStep;
  if (first < 1 || step_ < 1 || last < 0) throw RangeError();
  first_ = first - 1;
  const int end = std::min(last, frameCount);  // past the last frame: up to the film's end
  // First 2, last 9, step 3: (9 - 2) / 3 + 1 = 3 frames, numbers 2, 5 and 8.
  count_ = end < first ? 0 : (end - first) / step_ + 1;
}

}  // namespace vantelor
