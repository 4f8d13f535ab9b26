#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/conversion_options.h"
#include "engine/conversion_run.h"
#include "formats/frame_writers.h"
#include "frames/frame_state.h"
#include "ui/model/window_view.h"

namespace vantelor {

// How a run of the window ended.
struct WindowRunResult {
  RunOutcome Outcome = RunOutcome::Completed;
  bool Failed = false;  // an error ended it; Error holds its message
  std::string Error;
};

// The window's run, on a thread of its own. The run reports through a host whose every call reaches
// the view on the window's thread (WindowView::Post), in the run's order; the overwrite question and
// the message box are asked there, and the run's thread waits for their answer. The window's thread
// never waits for the run.
class WindowRun {
 public:
  explicit WindowRun(WindowView& view);
  // Asks the run to stop, answers a question it waits for with No, and waits for its thread.
  ~WindowRun();

  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // Starts a run over `frame` and `writers`, which belong to the run until `ended` is called on the
  // window's thread, after the run's last report.
  void Start(ConversionOptions options, FrameState& frame, FrameWriters& writers, RunControl control,
             std::function<void(const WindowRunResult&)> ended);
  // The run stops after the frame in hand ("Convertion interrompue.").
  void Stop() { stop_ = true; }
  bool Running() const { return running_; }

  struct Shared;

 private:
  WindowView& view_;
  std::shared_ptr<Shared> shared_;
  std::atomic<bool> stop_ = false;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace vantelor
