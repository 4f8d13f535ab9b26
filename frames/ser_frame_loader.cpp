#include "frames/ser_frame_loader.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "frames/preview_size.h"
#include "frames/samples.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {

std::string SerFormatLabel(const FrameState& frame) {
  const SerFrame& ser = frame.Ser;
  // An 8-bit colour film shows the label of its 24-bit picture, as a BMP of the same pixels would.
  if (!ser.IsWide() && ser.Planes() == 3) return FormatLabel(frame.CurrentFrame.Format());
  const std::string_view pattern = SerBayerPattern(ser.Colour());
  const std::string kind = !pattern.empty() ? std::string(pattern) : ser.Planes() == 3 ? "RGB" : "mono";
  return std::to_string(ser.Depth()) + " bits " + kind;
}

void ShowSerFrame(FrameState& frame, const SerFile& film, int k, int colourMode, FrameView& view,
                  const FrameLimits& limits) {
  try {
    CheckFrameLimits(film.Header().Width, FrameFormat::Bit24, colourMode, limits);
  } catch (RangeError& e) {
    e.SetPath(film.Path());
    throw;
  }
  frame.FromSer = true;
  film.ReadFrame(k, frame.Ser);
  SerFrameToBitmap(frame.Ser, frame.CurrentFrame);
  ShowFilmPicture(frame, colourMode, view);
}

void ShowFilmPicture(FrameState& frame, int colourMode, FrameView& view) {
  if (colourMode == kModeMono) frame.CurrentFrame.ConvertTo8Bit();
  frame.FrameHeight = frame.CurrentFrame.Height();
  frame.FrameWidth = frame.CurrentFrame.Width();
  const PreviewSize size = PreviewSizeFor(frame.FrameWidth, frame.FrameHeight);
  view.ShowPreview(frame.CurrentFrame, size.Width, size.Height);
  view.AppendStatus(" Format: " + SerFormatLabel(frame));
}

void ShowSerFrameAgain(const FrameState& frame, FrameView& view) {
  const PreviewSize size = PreviewSizeFor(frame.FrameWidth, frame.FrameHeight);
  view.ShowPreview(frame.CurrentFrame, size.Width, size.Height);
  view.AppendStatus(" Format: " + SerFormatLabel(frame));
}

bool HasColourLayers(const FrameState& frame) {
  if (frame.FromSer) return frame.Ser.Planes() == 3;
  const FrameFormat format = frame.CurrentFrame.Format();
  return format == FrameFormat::Bit24 || format == FrameFormat::Bit32;
}

}  // namespace vantelor
