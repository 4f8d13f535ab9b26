#pragma once

#include <string>

#include "frames/frame_view.h"

namespace vantelor {

enum class OverwriteAnswer {
  Yes,
  No,
  All,
  Skip,  // keep the existing files of this frame and go on with the next (the gate: SkipFrame)
};

// Everything a window does for a run: the status box, the progress bar, the preview, the message
// box, the overwrite question and repainting.
class RunHost : public FrameView {
 public:
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetProgressMax(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  // A plain message box: no icon, one "OK".
  virtual void ShowMessage(const std::string& text) = 0;
  // "Remplacer le fichier " + path; a dismissal without an answer counts as No.
  virtual OverwriteAnswer AskOverwrite(const std::string& path) = 0;
  // Shows the status box and the preview now, while the frame is written.
  virtual void RepaintNow() = 0;
  // A warning about the frame whose status line was just set; the run goes on.
  virtual void Warn(const std::string& text) = 0;
};

}  // namespace vantelor
