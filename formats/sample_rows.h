#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame_state.h"
#include "frames/samples.h"

namespace vantelor {

// The value type of every sample the writers take. Frames give 8-bit samples today; deeper input
// widens this one type.
using Sample = std::uint8_t;

// The sample rows of one frame, computed once per output row and handed to every writer of the frame:
// one layer in colour modes 0 and 1, red, green and blue in mode 2.
class FrameSamples {
 public:
  // Throws RangeError when a row of the frame needs a byte beyond the scan-line limit.
  FrameSamples(const FrameState& frame, int colourMode);

  int Rows() const { return rows_; }
  int Width() const { return width_; }
  int LayerCount() const { return layerCount_; }

  // Samples output row k (the bottom scan line first) into the layers.
  void Compute(int k);
  std::span<const Sample> Layer(int layer) const;

 private:
  const FrameState& frame_;
  int width_;
  int rows_;
  int layerCount_;
  RowSampler sampler_;
  std::vector<Sample> samples_;
};

}  // namespace vantelor
