/*
 * Shows a film's first frame, or clears the preview and describes the held frame when the source
 * loads none.
 */
#include "engine/frame_source.h"

#include "frames/frame_loader.h"

namespace vantelor {

void FrameSource::ShowFirstFrame(FrameState& frame, int colourMode, FrameView& view) const {
  if (LoadFirstFrame(frame, colourMode)) {
    ShowFrame(frame, view);
    return;
  }
  view.ClearPreview();
  DescribeHeldFrame(frame);
  view.AppendStatus(" Format: " + frame.FormatText);
}

}  // namespace vantelor
