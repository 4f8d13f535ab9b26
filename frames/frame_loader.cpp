#include "frames/frame_loader.h"

#include "frames/preview_size.h"
#include "frames/samples.h"
#include "platform/bmp_decoder.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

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

namespace {

// Bytes per pixel once the frame is in the format its samples are read from (see
// PrepareFrameForSamples and ShowCurrentFrame).
int SampledBytesPerPixel(FrameFormat format, int colourMode) {
  if (colourMode == kModeMono) return 1;
  if (format == FrameFormat::Bit24) return 3;
  if (format == FrameFormat::Bit8 && colourMode == kModeMean) return 1;
  return 4;
}

}  // namespace

void CheckFrameLimits(std::int64_t width, FrameFormat format, int colourMode, const FrameLimits& limits) {
  if (limits.MaxRowSamples > 0 && width > limits.MaxRowSamples) throw RangeError();
  if (limits.MaxScanLineOffset > 0) {
    const std::int64_t bytes = SampledBytesPerPixel(format, colourMode);
    const std::int64_t lastOffset = bytes == 1 ? width - 1 : bytes * (width - 1) + 2;
    if (lastOffset > limits.MaxScanLineOffset) throw RangeError();
  }
}

void LoadFrame(FrameState& frame, const std::string& path, int colourMode, const FrameLimits& limits) {
  frame.FromSer = false;
  if (colourMode != kModeMono && colourMode != kModeMean && colourMode != kModeLayers) return;
  const auto check = [&](const BmpSummary& bmp) { CheckFrameLimits(bmp.Width, bmp.Format, colourMode, limits); };
  frame.CurrentFrame.LoadFromFile(path, frame.LoadBuffers, check);
  if (colourMode == kModeMono) frame.CurrentFrame.ConvertTo8Bit();
}

namespace {

void LoadAndPreview(FrameState& frame, int colourMode, FrameView& view, const FrameLimits& limits) {
  LoadFrame(frame, frame.CurrentFramePath, colourMode, limits);
  frame.FrameHeight = frame.CurrentFrame.Height();
  frame.FrameWidth = frame.CurrentFrame.Width();
  const PreviewSize size = PreviewSizeFor(frame.FrameWidth, frame.FrameHeight);
  view.ShowPreview(frame.CurrentFrame, size.Width, size.Height);
}

void NormaliseAndLabel(FrameState& frame, FrameView& view) {
  const FrameFormat format = frame.CurrentFrame.Format();
  if (format == FrameFormat::Device || format == FrameFormat::Custom) frame.CurrentFrame.ConvertTo32Bit();
  view.AppendStatus(" Format: " + FormatLabel(frame.CurrentFrame.Format()));
}

}  // namespace

void ShowCurrentFrame(FrameState& frame, int colourMode, FrameView& view, const FrameLimits& limits) {
  frame.FromSer = false;
  if (FileExists(frame.CurrentFramePath)) {
    LoadAndPreview(frame, colourMode, view, limits);
  } else {
    view.ClearPreview();
  }
  NormaliseAndLabel(frame, view);
}

void ShowFrameFile(FrameState& frame, int colourMode, FrameView& view, const FrameLimits& limits) {
  LoadAndPreview(frame, colourMode, view, limits);
  NormaliseAndLabel(frame, view);
}

void ShowFrameAgain(const FrameState& frame, FrameView& view) {
  const PreviewSize size = PreviewSizeFor(frame.FrameWidth, frame.FrameHeight);
  view.ShowPreview(frame.CurrentFrame, size.Width, size.Height);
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
