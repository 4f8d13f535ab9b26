/*
 * Turns scan lines of 8-, 24- and 32-bit pictures into output samples, either one pixel at a time
 * (MonoSample, LayerSamples) or a whole row at a time (RowSampler). The constructor of RowSampler
 * settles format, width and processor once, so Mono and Layers run their loops with no check per
 * pixel. Both routes use the same arithmetic and the same offset limit, so a change to one belongs
 * in the other too. Rows go through a table of function pointers, one table for each build of the
 * loops.
 */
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
  // Mode 0 reads one byte a pixel whatever the format. Otherwise the third byte of a colour pixel
  // counts: at 24 bits pixel 10921 ends at 32765 and passes, while pixel 10922 ends at 32768 and
  // is refused.
  if (colourMode == kModeMono) return c;
  const int bytes = BytesPerPixel(format);
  return bytes == 1 ? c : bytes * c + 2;
}

}  // namespace

int MonoSample(std::span<const std::uint8_t> p, int c, int colourMode, FrameFormat format) {
  if (LastOffset(c, colourMode, format) > kMaxScanLineOffset) throw RangeError();
  // The scale is inverted and clipped: byte 0 gives 63, byte 10 gives 53, and 63 or more gives 0.
  if (colourMode == kModeMono) return 63 - std::min(63, static_cast<int>(p[c]));
  switch (BytesPerPixel(format)) {
    case 1: return p[c];
    // The bytes are summed as int, so 255 three times does not wrap, and the division drops the
    // remainder: 10, 20 and 25 give 18.
    case 3: return (p[3 * c] + p[3 * c + 1] + p[3 * c + 2]) / 3;
    default: return (p[4 * c] + p[4 * c + 1] + p[4 * c + 2]) / 3;
  }
}

LayerSample LayerSamples(std::span<const std::uint8_t> p, int c, FrameFormat format) {
  const int bytes = BytesPerPixel(format);
  // With one byte a pixel, the reads at i + 1 and i + 2 would take the neighbouring pixels as
  // colours.
  if (bytes == 1) throw std::logic_error("layers are taken from 24- and 32-bit frames only");
  if (bytes * c + 2 > kMaxScanLineOffset) throw RangeError();
  const std::size_t i = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(c);
  // Pixels are stored blue first, hence the reversed order; the fourth byte of a 32-bit pixel is
  // not read.
  return {p[i + 2], p[i + 1], p[i]};
}

namespace {

// The row loops are built twice on x86, for AVX2 and for the baseline, and each RowSampler picks one
// when it is made: the baseline has no byte shuffle, so it cannot vectorise the 3-byte pixel loops. The
// choice is made by the program itself (not by the loader's ifuncs, which Windows executables lack).
template <int Step>
[[gnu::always_inline]] inline void MonoLevelsOf(const std::uint8_t* p, std::uint8_t* out, int w) {
  for (int c = 0; c < w; ++c, p += Step) out[c] = static_cast<std::uint8_t>(63 - std::min<int>(63, p[0]));
}

// Step is a compile-time constant, and the body is inlined into each wrapper below, so it is
// compiled for that wrapper's instruction set.
template <int Step>
[[gnu::always_inline]] inline void MeanRowOf(const std::uint8_t* p, std::uint8_t* out, int w) {
  for (int c = 0; c < w; ++c, p += Step) out[c] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
}

template <int Step>
[[gnu::always_inline]] inline void LayerRowOf(const std::uint8_t* p, std::uint8_t* red, std::uint8_t* green,
                                              std::uint8_t* blue, int w) {
  for (int c = 0; c < w; ++c, p += Step) {
    blue[c] = p[0];
    green[c] = p[1];
    red[c] = p[2];
  }
}

using MonoRow = void (*)(const std::uint8_t*, std::uint8_t*, int);
using LayerRow = void (*)(const std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, int);

// The tables are filled by position, and the 24- and 32-bit entries share a type: swapping two of
// them would still compile but step through rows wrongly.
struct KernelSet {
  MonoRow MonoLevels;
  MonoRow MeanRow24;
  MonoRow MeanRow32;
  LayerRow LayerRow24;
  LayerRow LayerRow32;
};

void BaseMonoLevels(const std::uint8_t* p, std::uint8_t* out, int w) { MonoLevelsOf<1>(p, out, w); }
void BaseMean24(const std::uint8_t* p, std::uint8_t* out, int w) { MeanRowOf<3>(p, out, w); }
void BaseMean32(const std::uint8_t* p, std::uint8_t* out, int w) { MeanRowOf<4>(p, out, w); }
void BaseLayers24(const std::uint8_t* p, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int w) {
  LayerRowOf<3>(p, r, g, b, w);
}
void BaseLayers32(const std::uint8_t* p, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int w) {
  LayerRowOf<4>(p, r, g, b, w);
}
constexpr KernelSet kBaseline{BaseMonoLevels, BaseMean24, BaseMean32, BaseLayers24, BaseLayers32};

#if defined(__x86_64__) || defined(__i386__)
#define VANTELOR_HAS_AVX2_BUILD 1
// The AVX2 wrappers may run only where ProcessorHasAvx2 is true; elsewhere their instructions can
// stop the program.
[[gnu::target("avx2")]] void Avx2MonoLevels(const std::uint8_t* p, std::uint8_t* out, int w) {
  MonoLevelsOf<1>(p, out, w);
}
[[gnu::target("avx2")]] void Avx2Mean24(const std::uint8_t* p, std::uint8_t* out, int w) { MeanRowOf<3>(p, out, w); }
[[gnu::target("avx2")]] void Avx2Mean32(const std::uint8_t* p, std::uint8_t* out, int w) { MeanRowOf<4>(p, out, w); }
[[gnu::target("avx2")]] void Avx2Layers24(const std::uint8_t* p, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b,
                                          int w) {
  LayerRowOf<3>(p, r, g, b, w);
}
[[gnu::target("avx2")]] void Avx2Layers32(const std::uint8_t* p, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b,
                                          int w) {
  LayerRowOf<4>(p, r, g, b, w);
}
constexpr KernelSet kAvx2{Avx2MonoLevels, Avx2Mean24, Avx2Mean32, Avx2Layers24, Avx2Layers32};
#endif

const KernelSet& KernelsFor(bool avx2) {
#ifdef VANTELOR_HAS_AVX2_BUILD
  if (avx2) return kAvx2;
#endif
  (void)avx2;
  return kBaseline;
}

}  // namespace

bool ProcessorHasAvx2() {
#ifdef VANTELOR_HAS_AVX2_BUILD
  // Asked once; GCC's answer also checks that the system saves the AVX registers.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

RowSampler::RowSampler(int colourMode, FrameFormat format, int width, RowKernels kernels)
    : mode_(colourMode), format_(format), width_(width), avx2_(kernels == RowKernels::Best && ProcessorHasAvx2()) {
  if (mode_ == kModeLayers && BytesPerPixel(format_) == 1) {
    throw std::logic_error("layers are taken from 24- and 32-bit frames only");
  }
  // Called only for its exception: mode 1 refuses unsupported formats here, while mode 0 accepts
  // any format.
  if (mode_ != kModeMono) BytesPerPixel(format_);
  // Checking the last pixel covers the whole row, since offsets grow with c; a width of 0 has no
  // pixel to check.
  if (width_ > 0 && LastOffset(width_ - 1, mode_, format_) > kMaxScanLineOffset) throw RangeError();
}

// The line's length is not checked: it must hold width_ pixels, and `out` must have room for
// width_ bytes.
void RowSampler::Mono(std::span<const std::uint8_t> line, std::uint8_t* out) const {
  const KernelSet& k = KernelsFor(avx2_);
  const std::uint8_t* p = line.data();
  const int w = width_;
  if (mode_ == kModeMono) {
    k.MonoLevels(p, out, w);
    return;
  }
  switch (format_) {
    case FrameFormat::Bit8:
      std::copy(p, p + w, out);
      break;
    case FrameFormat::Bit24:
      k.MeanRow24(p, out, w);
      break;
    // Only Bit32 gets here, because the constructor refused the other formats outside mode 0.
    default:
      k.MeanRow32(p, out, w);
      break;
  }
}

// Needs a sampler built for mode 2, whose constructor rules out 8-bit rows: whatever is not Bit24
// is read as four bytes a pixel.
void RowSampler::Layers(std::span<const std::uint8_t> line, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue) const {
  const KernelSet& k = KernelsFor(avx2_);
  if (format_ == FrameFormat::Bit24) {
    k.LayerRow24(line.data(), red, green, blue, width_);
  } else {
    k.LayerRow32(line.data(), red, green, blue, width_);
  }
}

}  // namespace vantelor
