#include "ui/model/window_run.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include "platform/errors.h"
#include "ui/model/view_host.h"

namespace vantelor {

// What the run's thread and the window's thread share, kept alive by both: a report posted to the
// window's thread may arrive after the run (or its owner) is gone, and then does nothing.
struct WindowRun::Shared {
  std::mutex Mutex;
  std::condition_variable Answered;
  bool Alive = true;     // the owner still exists; reports may reach the view
  bool Released = false;  // the owner is going: a waiting question gets No
  std::optional<OverwriteAnswer> Answer;
};

namespace {

// The run's host on the run's thread: each call is posted to the window's thread.
class RelayHost : public RunHost {
 public:
  RelayHost(WindowView& view, std::shared_ptr<WindowRun::Shared> shared) : view_(view), shared_(std::move(shared)) {}

  void SetStatus(const std::string& text) override {
    Report([text](WindowView& v) { v.SetStatus(text); });
  }
  void AppendStatus(const std::string& text) override {
    Report([text](WindowView& v) { v.AppendStatus(text); });
  }
  void SetProgressMax(int maximum) override {
    Report([maximum](WindowView& v) { v.SetProgressMax(maximum); });
  }
  void SetProgressPosition(int position) override {
    Report([position](WindowView& v) { v.SetProgressPosition(position); });
  }
  void ClearPreview() override {
    Report([](WindowView& v) { v.ClearPreview(); });
  }
  // The frame is sampled here, on the run's thread, into the small picture the preview paints.
  void ShowPreview(const Bitmap& frame, int width, int height) override {
    auto picture = std::make_shared<PreviewPicture>(SamplePreview(frame, width, height));
    Report([picture](WindowView& v) { v.ShowPreview(*picture); });
  }
  void RepaintNow() override {
    Report([](WindowView& v) { v.RepaintNow(); });
  }
  void Warn(const std::string& text) override {
    Report([text](WindowView& v) { v.AppendStatus(WarningText(text)); });
  }
  void ShowMessage(const std::string& text) override {
    Ask([text](WindowView& v) {
      v.ShowMessage(text);
      return OverwriteAnswer::Yes;
    });
  }
  OverwriteAnswer AskOverwrite(const std::string& path) override {
    return Ask([path](WindowView& v) { return v.AskOverwrite(path); });
  }

 private:
  void Report(std::function<void(WindowView&)> show) {
    WindowView& view = view_;
    view_.Post([&view, shared = shared_, show = std::move(show)] {
      {
        const std::lock_guard lock(shared->Mutex);
        if (!shared->Alive) return;
      }
      show(view);
    });
  }

  // Asks on the window's thread and waits for the answer; No when the owner goes first.
  OverwriteAnswer Ask(std::function<OverwriteAnswer(WindowView&)> ask) {
    {
      const std::lock_guard lock(shared_->Mutex);
      shared_->Answer.reset();
    }
    Report([shared = shared_, ask = std::move(ask)](WindowView& v) {
      const OverwriteAnswer answer = ask(v);
      const std::lock_guard lock(shared->Mutex);
      shared->Answer = answer;
      shared->Answered.notify_all();
    });
    std::unique_lock lock(shared_->Mutex);
    shared_->Answered.wait(lock, [this] { return shared_->Answer.has_value() || shared_->Released; });
    return shared_->Answer.value_or(OverwriteAnswer::No);
  }

  WindowView& view_;
  const std::shared_ptr<WindowRun::Shared> shared_;
};

}  // namespace

WindowRun::WindowRun(WindowView& view) : view_(view), shared_(std::make_shared<Shared>()) {}

WindowRun::~WindowRun() {
  stop_ = true;
  {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Alive = false;
    shared_->Released = true;
  }
  shared_->Answered.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WindowRun::Start(ConversionOptions options, FrameState& frame, FrameWriters& writers, RunControl control,
                      std::function<void(const WindowRunResult&)> ended) {
  if (running_) return;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  stop_ = false;
  control.Stop = &stop_;
  thread_ = std::thread([this, options = std::move(options), &frame, &writers, control, ended = std::move(ended)] {
    RelayHost host(view_, shared_);
    WindowRunResult result;
    try {
      result.Outcome = RunConversion(options, frame, host, writers, control);
    } catch (const std::exception& error) {
      // Ours carry the user's message; any other (memory exhausted) still gets its box.
      result.Failed = true;
      result.Error = error.what();
    }
    // After every report of the run, on the window's thread.
    std::shared_ptr<Shared> shared = shared_;
    view_.Post([this, shared, result, ended] {
      {
        const std::lock_guard lock(shared->Mutex);
        if (!shared->Alive) return;
      }
      if (thread_.joinable()) thread_.join();
      running_ = false;
      ended(result);
    });
  });
}

}  // namespace vantelor
