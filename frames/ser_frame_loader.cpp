#include "frames/ser_frame_loader.h"

#include "frames/samples.h"
#include "platform/errors.h"

namespace vantelor {

std::string SerFormatLabel(const FrameState& frame, int colourMode) {
  // An 8-bit colour film shows the label of its picture, as a BMP of the same pixels would.
  if (frame.Depth <= 8 && frame.Planes == 3) return FormatLabel(colourMode == kModeMono ? FrameFormat::Bit8 : FrameFormat::Bit24);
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
  // The outputs' own refusals, as they would raise them: not naming the film.
  CheckFrameShape({header.Width, header.Height, header.PixelDepthPerPlane}, limits);
  frame.MemoryBytes = memory;
  frame.FrameWidth = header.Width;
  frame.FrameHeight = header.Height;
  frame.Depth = header.PixelDepthPerPlane;
  frame.Planes = SerPlanes(header.Colour);
  frame.BayerPattern = SerBayerPattern(header.Colour);
  frame.FromFilmFile = true;
  frame.DeepBlueFirst = header.Colour == SerColour::Bgr;
  frame.FormatText = SerFormatLabel(frame, colourMode);
  if (frame.HeaderOnly) {
    if (k < 0 || k >= film.FrameCount()) throw RangeError();
    frame.NarrowSamples.clear();
    frame.DeepSamples.clear();
    frame.CurrentFrame.Clear();
    frame.PicturePending = false;
    return;
  }
  film.ReadFrameSamples(k, frame.NarrowSamples, frame.DeepSamples);
  // Colour mode 0 takes its levels from the 8-bit picture; the other modes take the samples as they
  // are, and the picture is made only for a preview.
  if (colourMode == kModeMono) {
    MakeGreyLevelPicture(frame);
  } else {
    frame.PicturePending = true;
  }
}

bool HasColourLayers(const FrameState& frame) { return frame.Planes == 3; }

}  // namespace vantelor
