#include "frames/avi_frame_loader.h"

#include <algorithm>

#include "frames/samples.h"
#include "frames/ser_frame_loader.h"

namespace vantelor {

void LoadAviFrame(FrameState& frame, const AviFile& film, int k, int colourMode, const FrameLimits& limits) {
  const AviVideoFormat& format = film.Format();
  CheckFrameLimits(format.Width, FrameFormat::Bit24, colourMode, limits);
  // The most an AVI frame holds: its bytes as the file holds them (up to 4 a pixel) and its 24-bit
  // picture, with the 8-bit picture of colour mode 0 (a grey frame holds less).
  const std::int64_t memory = SerFrameMemory(format.Width, format.Height, 4, 8, colourMode) +
                              SerFrameMemory(format.Width, format.Height, 3, 8, kModeMean);
  CheckFrameMemory(format.Width, format.Height, memory, limits);
  const int depth = format.Pixels == AviPixels::Grey16 ? 16 : 8;
  CheckFrameShape({format.Width, format.Height, depth}, limits);
  frame.MemoryBytes = memory;
  if (frame.HeaderOnly) {
    film.CheckFrame(k);
    frame.CurrentFrame.Clear();
    frame.PicturePending = false;
    frame.FrameWidth = format.Width;
    frame.FrameHeight = format.Height;
    frame.Depth = depth;
    frame.Planes = AviGivesColour(format, colourMode == kModeLayers) ? 3 : 1;
    frame.BayerPattern = {};
    frame.FromFilmFile = true;
    frame.DeepBlueFirst = false;
    frame.DeepSamples.clear();
    frame.NarrowSamples.clear();
    frame.FormatText = SerFormatLabel(frame, colourMode);
    return;
  }
  // A grey frame's samples are read as a SER frame's are, its picture made only when asked (colour
  // mode 0 makes the 8-bit picture of its levels from them).
  if (film.HoldsGreySamples()) {
    film.ReadGreySamples(k, frame.NarrowSamples, frame.DeepSamples, frame.FilmBytes);
    frame.FrameWidth = format.Width;
    frame.FrameHeight = format.Height;
    frame.Depth = depth;
    frame.Planes = 1;
    frame.BayerPattern = {};
    frame.FromFilmFile = true;
    frame.DeepBlueFirst = false;
    frame.FormatText = SerFormatLabel(frame, colourMode);
    if (colourMode == kModeMono) {
      MakeGreyLevelPicture(frame);
    } else {
      frame.PicturePending = true;
    }
    return;
  }
  // The file's reader gives the samples of a deep frame as a SER frame's, kept per thread from frame to
  // frame; they are taken into the frame's own samples.
  thread_local SerFrame samples;
  film.ReadFrame(k, frame.CurrentFrame, samples, frame.FilmBytes, colourMode == kModeLayers);
  frame.PicturePending = false;
  frame.FrameHeight = frame.CurrentFrame.Height();
  frame.FrameWidth = frame.CurrentFrame.Width();
  frame.Depth = samples.Depth();
  frame.Planes = samples.Planes();
  frame.BayerPattern = SerBayerPattern(samples.Colour());
  frame.FromFilmFile = true;
  frame.DeepBlueFirst = samples.Colour() == SerColour::Bgr;
  frame.DeepSamples.clear();
  frame.NarrowSamples.clear();
  if (samples.IsWide()) {
    for (std::int32_t y = 0; y < samples.Height(); ++y) {
      const auto row = samples.Row16(y);
      frame.DeepSamples.insert(frame.DeepSamples.end(), row.begin(), row.end());
    }
  }
  if (colourMode == kModeMono) frame.CurrentFrame.ConvertTo8Bit();
  frame.FormatText = SerFormatLabel(frame, colourMode);
}

}  // namespace vantelor
