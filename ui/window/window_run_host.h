#pragma once

#include "engine/run_host.h"

namespace vantelor {

class TForm1;

// The window as the run sees it: every call goes to the window's own controls and boxes.
class WindowRunHost : public RunHost {
 public:
  explicit WindowRunHost(TForm1& form) : form_(form) {}

  void SetStatus(const std::string& text) override;
  void AppendStatus(const std::string& text) override;
  void SetProgressMax(int maximum) override;
  void SetProgressPosition(int position) override;
  void ClearPreview() override;
  void ShowPreview(const Bitmap& frame, int width, int height) override;
  void ShowMessage(const std::string& text) override;
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  void RepaintNow() override;
  // In the status box, after the frame's line.
  void Warn(const std::string& text) override;

 private:
  TForm1& form_;
};

}  // namespace vantelor
