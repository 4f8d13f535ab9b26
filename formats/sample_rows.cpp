#include "formats/sample_rows.h"

#include <algorithm>
#include <stdexcept>

namespace vantelor {

int SampleDepth(const FrameState& frame, int colourMode) {
  return frame.IsDeep() && colourMode != kModeMono ? frame.Depth : 8;
}

namespace {

// Whether the frame's rows come from its 8-bit samples: a SER frame of 1 to 8 bits whose picture is
// not made, in colour modes 1 and 2 (mode 0 has its picture).
bool ReadsNarrowSamples(const FrameState& frame, int colourMode) {
  return frame.PicturePending && frame.Depth <= 8 && colourMode != kModeMono;
}

}  // namespace

bool HoldsFrameSize(const FrameState& frame, int colourMode) {
  const auto needed = static_cast<std::uint64_t>(std::max(0, frame.FrameWidth)) *
                      static_cast<std::uint64_t>(std::max(0, frame.FrameHeight)) *
                      static_cast<std::uint64_t>(frame.Planes);
  if (SampleDepth(frame, colourMode) > 8) return frame.DeepSamples.size() >= needed;
  if (ReadsNarrowSamples(frame, colourMode)) return frame.NarrowSamples.size() >= needed;
  return frame.FrameWidth <= frame.CurrentFrame.Width() && frame.FrameHeight <= frame.CurrentFrame.Height();
}

FrameSamples::FrameSamples(const FrameState& frame, int colourMode)
    : frame_(frame),
      width_(std::max(0, frame.FrameWidth)),
      rows_(std::max(0, frame.FrameHeight)),
      layerCount_(colourMode == kModeLayers ? 3 : 1),
      sampler_(colourMode == kModeLayers ? kModeLayers : colourMode == kModeMono ? kModeMono : kModeMean,
               // A deep frame's picture, when it is made, is 24-bit: its rows are bounded as that picture's.
               frame.PicturePending ? FrameFormat::Bit24 : frame.CurrentFrame.Format(), width_),
      samples_(static_cast<std::size_t>(layerCount_) * static_cast<std::size_t>(width_)),
      depth_(SampleDepth(frame, colourMode)),
      narrow_(!IsDeep() && ReadsNarrowSamples(frame, colourMode)) {
  if ((IsDeep() || narrow_) && layerCount_ == 3 && frame.Planes != 3) {
    throw std::logic_error("layers are taken from SER frames of three planes only");
  }
  if (IsDeep()) deep_.resize(samples_.size());
}

namespace {

// Plain pointers and counts, so that the loops vectorise. A sample above the depth's maximum (a 12-bit
// file holding 65535) counts as the maximum, as its top eight bits do.
void MeanOfPlanes(const DeepSample* in, DeepSample* out, std::size_t width, int planes, DeepSample max) {
  if (planes == 1) {
    for (std::size_t c = 0; c < width; ++c) out[c] = std::min(in[c], max);
    return;
  }
  for (std::size_t c = 0; c < width; ++c, in += 3) {
    out[c] = static_cast<DeepSample>((std::uint32_t{std::min(in[0], max)} + std::min(in[1], max) + std::min(in[2], max)) / 3);
  }
}

void SplitPlanes(const DeepSample* in, DeepSample* first, DeepSample* second, DeepSample* third, std::size_t width,
                 DeepSample max) {
  for (std::size_t c = 0; c < width; ++c, in += 3) {
    first[c] = std::min(in[0], max);
    second[c] = std::min(in[1], max);
    third[c] = std::min(in[2], max);
  }
}

void TopEightBitsOf(const DeepSample* in, Sample* out, std::size_t count, int depth) {
  const int shift = depth - 8;
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<Sample>(std::min(in[i] >> shift, 255));
}

// The means and layers of the 24-bit picture of 8-bit samples, from the samples: the picture's red,
// green and blue are the samples' planes, a grey sample three times.
void MeanOfNarrowPlanes(const std::uint8_t* in, Sample* out, std::size_t width, int planes) {
  if (planes == 1) {
    std::copy(in, in + width, out);
    return;
  }
  for (std::size_t c = 0; c < width; ++c, in += 3) out[c] = static_cast<Sample>((in[0] + in[1] + in[2]) / 3);
}

void SplitNarrowPlanes(const std::uint8_t* in, Sample* first, Sample* second, Sample* third, std::size_t width) {
  for (std::size_t c = 0; c < width; ++c, in += 3) {
    first[c] = in[0];
    second[c] = in[1];
    third[c] = in[2];
  }
}

}  // namespace

void FrameSamples::Compute(int k) {
  if (IsDeep()) {
    ComputeDeep(k);
    return;
  }
  if (narrow_) {
    ComputeNarrow(k);
    return;
  }
  const auto line = frame_.CurrentFrame.ScanLine(ScanLineOfOutputRow(k, rows_));
  Sample* out = samples_.data();
  if (layerCount_ == 1) {
    sampler_.Mono(line, out);
  } else {
    sampler_.Layers(line, out, out + width_, out + 2 * static_cast<std::size_t>(width_));
  }
}

// Deep rows run top first, as scan lines do; planes are R, G, B, or B, G, R.
void FrameSamples::ComputeDeep(int k) {
  const DeepSample* row = frame_.DeepRow(ScanLineOfOutputRow(k, rows_));
  const auto width = static_cast<std::size_t>(width_);
  DeepSample* out = deep_.data();
  const auto max = static_cast<DeepSample>((1u << depth_) - 1);
  if (layerCount_ == 1) {
    MeanOfPlanes(row, out, width, frame_.Planes, max);
  } else if (frame_.DeepBlueFirst) {
    SplitPlanes(row, out + 2 * width, out + width, out, width, max);
  } else {
    SplitPlanes(row, out, out + width, out + 2 * width, width, max);
  }
  TopEightBitsOf(deep_.data(), samples_.data(), deep_.size(), depth_);
}

void FrameSamples::ComputeNarrow(int k) {
  const auto width = static_cast<std::size_t>(width_);
  const std::uint8_t* row = frame_.NarrowSamples.data() + static_cast<std::size_t>(ScanLineOfOutputRow(k, rows_)) *
                                                              width * static_cast<std::size_t>(frame_.Planes);
  Sample* out = samples_.data();
  if (layerCount_ == 1) {
    MeanOfNarrowPlanes(row, out, width, frame_.Planes);
  } else if (frame_.DeepBlueFirst) {
    SplitNarrowPlanes(row, out + 2 * width, out + width, out, width);
  } else {
    SplitNarrowPlanes(row, out, out + width, out + 2 * width, width);
  }
}

std::span<const Sample> FrameSamples::Layer(int layer) const {
  return {samples_.data() + static_cast<std::size_t>(layer) * static_cast<std::size_t>(width_),
          static_cast<std::size_t>(width_)};
}

std::span<const DeepSample> FrameSamples::DeepLayer(int layer) const {
  return {deep_.data() + static_cast<std::size_t>(layer) * static_cast<std::size_t>(width_),
          static_cast<std::size_t>(width_)};
}

}  // namespace vantelor
