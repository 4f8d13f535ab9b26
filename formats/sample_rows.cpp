#include "formats/sample_rows.h"

#include <algorithm>

namespace vantelor {

FrameSamples::FrameSamples(const FrameState& frame, int colourMode)
    : frame_(frame),
      width_(std::max(0, frame.FrameWidth)),
      rows_(std::max(0, frame.FrameHeight)),
      layerCount_(colourMode == kModeLayers ? 3 : 1),
      sampler_(colourMode == kModeLayers ? kModeLayers : colourMode == kModeMono ? kModeMono : kModeMean,
               frame.CurrentFrame.Format(), width_),
      samples_(static_cast<std::size_t>(layerCount_) * static_cast<std::size_t>(width_)) {}

void FrameSamples::Compute(int k) {
  const auto line = frame_.CurrentFrame.ScanLine(ScanLineOfOutputRow(k, rows_));
  Sample* out = samples_.data();
  if (layerCount_ == 1) {
    sampler_.Mono(line, out);
  } else {
    sampler_.Layers(line, out, out + width_, out + 2 * static_cast<std::size_t>(width_));
  }
}

std::span<const Sample> FrameSamples::Layer(int layer) const {
  return {samples_.data() + static_cast<std::size_t>(layer) * static_cast<std::size_t>(width_),
          static_cast<std::size_t>(width_)};
}

}  // namespace vantelor
