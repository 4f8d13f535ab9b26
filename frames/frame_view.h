#pragma once

#include <string>

#include "platform/bitmap.h"

namespace vantelor {

// What showing a frame needs of the window: the preview and the status box.
class FrameView {
 public:
  virtual ~FrameView() = default;
  // Paints the visible preview grey, keeping its size.
  virtual void ClearPreview() = 0;
  // Gives the preview this size (top-left corner fixed) and draws the frame scaled into it.
  virtual void ShowPreview(const Bitmap& frame, int width, int height) = 0;
  virtual void AppendStatus(const std::string& text) = 0;
  // Whether ShowPreview draws anything: a frame's picture is made for the preview only where it does.
  virtual bool ShowsPreview() const { return true; }
};

}  // namespace vantelor
