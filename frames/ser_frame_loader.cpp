#include "frames/ser_frame_loader.h"

#include "frames/samples.h"
#include "platform/errors.h"

namespace vantelor {

std::string SerFormatLabel(const FrameState& frame) {
  // An 8-bit colour film shows the label of its 24-bit picture, as a BMP of the same pixels would.
  if (frame.Depth <= 8 && frame.Planes == 3) return FormatLabel(frame.CurrentFrame.Format());
  const std::string kind =
      !frame.BayerPattern.empty() ? std::string(frame.BayerPattern) : frame.Planes == 3 ? "RGB" : "mono";
  return std::to_string(frame.Depth) + " bits " + kind;
}

void LoadSerFrame(FrameState& frame, const SerFile& film, int k, int colourMode, const FrameLimits& limits) {
  const SerHeader& header = film.Header();
  const std::int64_t memory =
      SerFrameMemory(header.Width, header.Height, SerPlanes(header.Colour), header.PixelDepthPerPlane, colourMode);
  try {
    CheckFrameLimits(header.Width, FrameFormat::Bit24, colourMode, limits);
    CheckFrameMemory(header.Width, header.Height, memory, limits);
  } catch (Error& e) {
    e.SetPath(film.Path());
    throw;
  }
  frame.MemoryBytes = memory;
  film.ReadFrameSamples(k, frame.NarrowSamples, frame.DeepSamples);
  frame.FrameWidth = header.Width;
  frame.FrameHeight = header.Height;
  frame.Depth = header.PixelDepthPerPlane;
  frame.Planes = SerPlanes(header.Colour);
  frame.BayerPattern = SerBayerPattern(header.Colour);
  frame.FromFilmFile = true;
  frame.DeepBlueFirst = header.Colour == SerColour::Bgr;
  if (frame.Depth > 8) {
    frame.PicturePending = true;
  } else {
    MakeNarrowPicture(frame, frame.NarrowSamples.data());
  }
  if (colourMode == kModeMono) {
    FramePicture(frame);
    frame.CurrentFrame.ConvertTo8Bit();
  }
  frame.FormatText = SerFormatLabel(frame);
}

bool HasColourLayers(const FrameState& frame) { return frame.Planes == 3; }

}  // namespace vantelor
