#pragma once

#include "engine/run_host.h"
#include "ui/model/window_view.h"

namespace vantelor {

// A warning of the run, as the status box shows it after the frame's line.
inline std::string WarningText(const std::string& text) { return " (attention : " + text + ")"; }

// The view as a host of the film's scan on the window's thread ("Rafraichir", the start-up): each
// call goes straight to it.
class ViewHost : public RunHost {
 public:
  explicit ViewHost(WindowView& view) : view_(view) {}

  void SetStatus(const std::string& text) override { view_.SetStatus(text); }
  void AppendStatus(const std::string& text) override { view_.AppendStatus(text); }
  void SetProgressMax(int maximum) override { view_.SetProgressMax(maximum); }
  void SetProgressPosition(int position) override { view_.SetProgressPosition(position); }
  void ClearPreview() override { view_.ClearPreview(); }
  void ShowPreview(const Bitmap& frame, int width, int height) override {
    view_.ShowPreview(SamplePreview(frame, width, height));
  }
  void ShowMessage(const std::string& text) override { view_.ShowMessage(text); }
  OverwriteAnswer AskOverwrite(const std::string& path) override { return view_.AskOverwrite(path); }
  void RepaintNow() override { view_.RepaintNow(); }
  void Warn(const std::string& text) override { view_.AppendStatus(WarningText(text)); }

 private:
  WindowView& view_;
};

}  // namespace vantelor
