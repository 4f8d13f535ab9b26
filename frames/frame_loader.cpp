#include "frames/frame_loader.h"

#include "frames/preview_size.h"
#include "frames/samples.h"
#include "platform/dir_search.h"

namespace vantelor {

std::string FormatLabel(FrameFormat format) {
  switch (format) {
    case FrameFormat::Device: return "inconnu 32 bits";
    case FrameFormat::Bit1: return "1 bit ! non supporté !";
    case FrameFormat::Bit4: return "4 bits ! non supporté !";
    case FrameFormat::Bit8: return "8 bits";
    case FrameFormat::Bit15: return "15 bits ! non supporté !";
    case FrameFormat::Bit16: return "16 bits ! non supporté !";
    case FrameFormat::Bit24: return "24 bits";
    case FrameFormat::Bit32: return "32 bits";
    case FrameFormat::Custom: return "inconnu 32 bits";
  }
  return " inconnu ! non supporté !";
}

void LoadFrame(FrameState& frame, const std::string& path, int colourMode) {
  if (colourMode == kModeMono) {
    frame.CurrentFrame.LoadFromFile(path, frame.LoadBuffers);
    frame.CurrentFrame.ConvertTo8Bit();
  } else if (colourMode == kModeMean || colourMode == kModeLayers) {
    frame.CurrentFrame.LoadFromFile(path, frame.LoadBuffers);
  }
}

void ShowCurrentFrame(FrameState& frame, int colourMode, FrameView& view) {
  if (FileExists(frame.CurrentFramePath)) {
    LoadFrame(frame, frame.CurrentFramePath, colourMode);
    frame.FrameHeight = frame.CurrentFrame.Height();
    frame.FrameWidth = frame.CurrentFrame.Width();
    const PreviewSize size = PreviewSizeFor(frame.FrameWidth, frame.FrameHeight);
    view.ShowPreview(frame.CurrentFrame, size.Width, size.Height);
  } else {
    view.ClearPreview();
  }
  const FrameFormat format = frame.CurrentFrame.Format();
  if (format == FrameFormat::Device || format == FrameFormat::Custom) frame.CurrentFrame.ConvertTo32Bit();
  view.AppendStatus(" Format: " + FormatLabel(frame.CurrentFrame.Format()));
}

void PrepareFrameForSamples(FrameState& frame, int colourMode) {
  const FrameFormat format = frame.CurrentFrame.Format();
  const bool readable =
      colourMode == kModeMean
          ? format == FrameFormat::Bit8 || format == FrameFormat::Bit24 || format == FrameFormat::Bit32
          : colourMode != kModeLayers || format == FrameFormat::Bit24 || format == FrameFormat::Bit32;
  if (!readable) frame.CurrentFrame.ConvertTo32Bit();
}

}  // namespace vantelor
