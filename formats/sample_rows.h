#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame_state.h"
#include "frames/samples.h"

namespace vantelor {

// The value type of the samples every writer takes: 0 to 255 (0 to 63 in colour mode 0).
using Sample = std::uint8_t;
// The samples of a deep frame (a SER film of 9 to 16 bits), 0 to 2^depth - 1, for the writers that
// keep them whole: PIC and 16-bit FITS.
using DeepSample = std::uint16_t;

// The depth of the frame's samples in the colour mode: the SER file's depth for a SER frame of 9 to 16
// bits in colour modes 1 and 2, else 8 (colour mode 0 takes its levels from the 8-bit picture).
int SampleDepth(const FrameState& frame, int colourMode);

// Whether the frame holds the samples of its FrameWidth x FrameHeight pixels in the colour mode: its deep
// or 8-bit samples, or its picture.
bool HoldsFrameSize(const FrameState& frame, int colourMode);

// The sample rows of one frame, computed once per output row and handed to every writer of the frame:
// one layer in colour modes 0 and 1, red, green and blue in mode 2. A deep frame has deep layers as
// well, and its 8-bit layers hold the top 8 bits of each deep sample.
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

  bool IsDeep() const { return depth_ > 8; }
  int Depth() const { return depth_; }
  // For a deep frame only.
  std::span<const DeepSample> DeepLayer(int layer) const;

 private:
  void ComputeDeep(int k);
  void ComputeNarrow(int k);

  const FrameState& frame_;
  int width_;
  int rows_;
  int layerCount_;
  RowSampler sampler_;
  std::vector<Sample> samples_;
  int depth_;
  bool narrow_;  // the rows come from the frame's 8-bit samples, not its picture
  std::vector<DeepSample> deep_;
};

}  // namespace vantelor
