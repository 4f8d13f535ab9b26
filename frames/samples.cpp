#include "frames/samples.h"

#include <algorithm>
#include <stdexcept>

#include "platform/errors.h"

namespace vantelor {
namespace {

int BytesPerPixel(FrameFormat format) {
  switch (format) {
    case FrameFormat::Bit8: return 1;
    case FrameFormat::Bit24: return 3;
    case FrameFormat::Bit32: return 4;
    default: throw std::logic_error("samples are taken from 8-, 24- and 32-bit frames only");
  }
}

// The highest byte offset that pixel c reads.
int LastOffset(int c, int colourMode, FrameFormat format) {
  if (colourMode == kModeMono) return c;
  const int bytes = BytesPerPixel(format);
  return bytes == 1 ? c : bytes * c + 2;
}

}  // namespace

int MonoSample(std::span<const std::uint8_t> p, int c, int colourMode, FrameFormat format) {
  if (LastOffset(c, colourMode, format) > kMaxScanLineOffset) throw RangeError();
  if (colourMode == kModeMono) return 63 - std::min(63, static_cast<int>(p[c]));
  switch (BytesPerPixel(format)) {
    case 1: return p[c];
    case 3: return (p[3 * c] + p[3 * c + 1] + p[3 * c + 2]) / 3;
    default: return (p[4 * c] + p[4 * c + 1] + p[4 * c + 2]) / 3;
  }
}

LayerSample LayerSamples(std::span<const std::uint8_t> p, int c, FrameFormat format) {
  const int bytes = BytesPerPixel(format);
  if (bytes == 1) throw std::logic_error("layers are taken from 24- and 32-bit frames only");
  if (bytes * c + 2 > kMaxScanLineOffset) throw RangeError();
  const std::size_t i = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(c);
  return {p[i + 2], p[i + 1], p[i]};
}

RowSampler::RowSampler(int colourMode, FrameFormat format, int width)
    : mode_(colourMode), format_(format), width_(width) {
  if (mode_ == kModeLayers && BytesPerPixel(format_) == 1) {
    throw std::logic_error("layers are taken from 24- and 32-bit frames only");
  }
  if (mode_ != kModeMono) BytesPerPixel(format_);
  if (width_ > 0 && LastOffset(width_ - 1, mode_, format_) > kMaxScanLineOffset) throw RangeError();
}

namespace {

// The row loops are built twice on x86-64, for AVX2 and for the baseline, and the loader picks one on
// first call: the baseline has no byte shuffle, so it cannot vectorise the 3-byte pixel loops.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VANTELOR_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef VANTELOR_ROW_KERNEL
#define VANTELOR_ROW_KERNEL
#endif

VANTELOR_ROW_KERNEL void MonoLevels(const std::uint8_t* p, std::uint8_t* out, int w) {
  for (int c = 0; c < w; ++c) out[c] = static_cast<std::uint8_t>(63 - std::min<int>(63, p[c]));
}

template <int Step>
void MeanRowOf(const std::uint8_t* p, std::uint8_t* out, int w) {
  for (int c = 0; c < w; ++c, p += Step) out[c] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
}
VANTELOR_ROW_KERNEL void MeanRow24(const std::uint8_t* p, std::uint8_t* out, int w) { MeanRowOf<3>(p, out, w); }
VANTELOR_ROW_KERNEL void MeanRow32(const std::uint8_t* p, std::uint8_t* out, int w) { MeanRowOf<4>(p, out, w); }

template <int Step>
void LayerRowOf(const std::uint8_t* p, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue, int w) {
  for (int c = 0; c < w; ++c, p += Step) {
    blue[c] = p[0];
    green[c] = p[1];
    red[c] = p[2];
  }
}
VANTELOR_ROW_KERNEL void LayerRow24(const std::uint8_t* p, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                                    int w) {
  LayerRowOf<3>(p, red, green, blue, w);
}
VANTELOR_ROW_KERNEL void LayerRow32(const std::uint8_t* p, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                                    int w) {
  LayerRowOf<4>(p, red, green, blue, w);
}

}  // namespace

void RowSampler::Mono(std::span<const std::uint8_t> line, std::uint8_t* out) const {
  const std::uint8_t* p = line.data();
  const int w = width_;
  if (mode_ == kModeMono) {
    MonoLevels(p, out, w);
    return;
  }
  switch (format_) {
    case FrameFormat::Bit8:
      std::copy(p, p + w, out);
      break;
    case FrameFormat::Bit24:
      MeanRow24(p, out, w);
      break;
    default:
      MeanRow32(p, out, w);
      break;
  }
}

void RowSampler::Layers(std::span<const std::uint8_t> line, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue) const {
  if (format_ == FrameFormat::Bit24) {
    LayerRow24(line.data(), red, green, blue, width_);
  } else {
    LayerRow32(line.data(), red, green, blue, width_);
  }
}

}  // namespace vantelor
