#include "frames/frame_state.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/grey_palette.h"

namespace vantelor {
namespace {

// One row of samples as blue, green, red bytes: grey samples thrice, colour planes reversed unless the
// film holds them blue first. `top` maps a sample to its 8 bits. Plain pointers, so that the loops
// vectorise.
template <typename SampleType, typename Top>
void PictureRow(const SampleType* in, std::uint8_t* out, std::size_t width, int planes, bool blueFirst, Top top) {
  if (planes == 1) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t v = top(in[x]);
      out[3 * x] = v;
      out[3 * x + 1] = v;
      out[3 * x + 2] = v;
    }
  } else if (blueFirst) {
    for (std::size_t i = 0; i < 3 * width; ++i) out[i] = top(in[i]);
  } else {
    for (std::size_t i = 0; i < 3 * width; i += 3) {
      out[i] = top(in[i + 2]);
      out[i + 1] = top(in[i + 1]);
      out[i + 2] = top(in[i]);
    }
  }
}

template <typename SampleType, typename Top>
void MakePicture(const SampleType* samples, std::int32_t width, std::int32_t height, int planes, bool blueFirst,
                 Bitmap& out, Top top) {
  // Every byte of every line is written below, its padding included.
  out.ResetForOverwrite(FrameFormat::Bit24, width, height);
  const auto w = static_cast<std::size_t>(std::max(0, width));
  const std::size_t rowSamples = w * static_cast<std::size_t>(planes);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::span<std::uint8_t> line = out.MutableScanLine(y);
    PictureRow(samples + static_cast<std::size_t>(y) * rowSamples, line.data(), w, planes, blueFirst, top);
    std::memset(line.data() + 3 * w, 0, line.size() - 3 * w);
  }
}

// A deep sample's top 8 bits, held at 255.
inline std::uint8_t TopByte(std::uint16_t v, unsigned shift) {
  const unsigned top = static_cast<unsigned>(v) >> shift;
  return static_cast<std::uint8_t>(top < 255u ? top : 255u);
}

// The grey camera level index of each pixel, from the sum of its red, green and blue as the 24-bit
// picture would hold them (a grey sample three times).
template <typename SampleType, typename Top>
void MakeGreyPicture(const SampleType* samples, std::int32_t width, std::int32_t height, int planes, Bitmap& out,
                     Top top) {
  const std::array<std::uint8_t, 766>& greyIndex = GreyIndexBySum();
  out.Reset(FrameFormat::Bit8, width, height);
  out.SetPalette(GreyCameraPalette());
  const auto w = static_cast<std::size_t>(std::max(0, width));
  const std::size_t rowSamples = w * static_cast<std::size_t>(planes);
  for (std::int32_t y = 0; y < height; ++y) {
    const SampleType* in = samples + static_cast<std::size_t>(y) * rowSamples;
    std::uint8_t* dst = out.MutableScanLine(y).data();
    if (planes == 1) {
      for (std::size_t x = 0; x < w; ++x) dst[x] = greyIndex[3u * top(in[x])];
    } else {
      for (std::size_t x = 0; x < w; ++x, in += 3) {
        dst[x] = greyIndex[static_cast<unsigned>(top(in[0])) + top(in[1]) + top(in[2])];
      }
    }
  }
}

}  // namespace

const Bitmap& FramePicture(FrameState& frame) {
  if (!frame.PicturePending) return frame.CurrentFrame;
  if (frame.Depth <= 8) {
    MakePicture(frame.NarrowSamples.data(), frame.FrameWidth, frame.FrameHeight, frame.Planes, frame.DeepBlueFirst,
                frame.CurrentFrame, [](std::uint8_t v) { return v; });
  } else {
    const unsigned shift = static_cast<unsigned>(std::clamp(frame.Depth, 8, 16) - 8);
    MakePicture(frame.DeepSamples.data(), frame.FrameWidth, frame.FrameHeight, frame.Planes, frame.DeepBlueFirst,
                frame.CurrentFrame, [shift](std::uint16_t v) { return TopByte(v, shift); });
  }
  frame.PicturePending = false;
  return frame.CurrentFrame;
}

void MakeGreyLevelPicture(FrameState& frame) {
  if (frame.Depth <= 8) {
    MakeGreyPicture(frame.NarrowSamples.data(), frame.FrameWidth, frame.FrameHeight, frame.Planes, frame.CurrentFrame,
                    [](std::uint8_t v) { return v; });
  } else {
    const unsigned shift = static_cast<unsigned>(std::clamp(frame.Depth, 8, 16) - 8);
    MakeGreyPicture(frame.DeepSamples.data(), frame.FrameWidth, frame.FrameHeight, frame.Planes, frame.CurrentFrame,
                    [shift](std::uint16_t v) { return TopByte(v, shift); });
  }
  frame.PicturePending = false;
}

}  // namespace vantelor
