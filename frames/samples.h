#pragma once

#include <cstdint>
#include <span>

#include "platform/frame_format.h"

namespace vantelor {

// Colour modes: 0 black-and-white camera levels, 1 mean of RGB, 2 one file per RGB layer.
enum ColourModeValue : int { kModeMono = 0, kModeMean = 1, kModeLayers = 2 };

struct LayerSample {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
  friend bool operator==(const LayerSample&, const LayerSample&) = default;
};

// Scan lines are addressed as byte arrays of offsets 0 to 32767.
constexpr int kMaxScanLineOffset = 32767;

// The sample of pixel c in colour modes 0 (0..63) and 1 (0..255), for 8-, 24- and 32-bit scan lines.
int MonoSample(std::span<const std::uint8_t> line, int c, int colourMode, FrameFormat format);
// The red, green and blue samples of pixel c in colour mode 2, for 24- and 32-bit scan lines.
LayerSample LayerSamples(std::span<const std::uint8_t> line, int c, FrameFormat format);

// Which build of the row loops a RowSampler runs: the best this processor takes (AVX2 where it has
// it), or the baseline x86-64 build, which every processor takes (tests run both).
enum class RowKernels { Best, Baseline };

// Whether this processor and its system take AVX2.
bool ProcessorHasAvx2();

// The samples of one whole row, chosen once per frame. Throws RangeError when a pixel of a row of
// this width needs a byte beyond offset 32767, before any sample is produced.
class RowSampler {
 public:
  RowSampler(int colourMode, FrameFormat format, int width, RowKernels kernels = RowKernels::Best);
  void Mono(std::span<const std::uint8_t> line, std::uint8_t* out) const;
  void Layers(std::span<const std::uint8_t> line, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) const;
  // Whether the AVX2 build of the loops was chosen.
  bool UsesAvx2() const { return avx2_; }

 private:
  int mode_;
  FrameFormat format_;
  int width_;
  bool avx2_;
};

// Output row k of every writer is scan line FrameHeight - 1 - k: the bottom row comes first.
constexpr int ScanLineOfOutputRow(int k, int frameHeight) { return frameHeight - 1 - k; }

}  // namespace vantelor
