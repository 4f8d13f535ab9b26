#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

#include "engine/run_host.h"
#include "formats/frame_writers.h"

namespace vantelor::testing {

// A run host that keeps what the run showed and answers the overwrite question from a script.
class RecordingHost : public RunHost {
 public:
  void SetStatus(const std::string& text) override { Status = text; Statuses.push_back(text); }
  void AppendStatus(const std::string& text) override { Status += text; Statuses.back() = Status; }
  void SetProgressMax(int maximum) override { ProgressMax = maximum; }
  void SetProgressPosition(int position) override { Progress.push_back(position); }
  void ClearPreview() override { ++PreviewClears; }
  void ShowPreview(const Bitmap&, int width, int height) override { PreviewSizes.push_back({width, height}); }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  OverwriteAnswer AskOverwrite(const std::string& path) override {
    Questions.push_back(path);
    if (Answers.empty()) return OverwriteAnswer::No;
    const OverwriteAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void RepaintNow() override { ++Repaints; }
  void Warn(const std::string& text) override { Warnings.push_back(text); }

  std::string Status;
  std::vector<std::string> Statuses;  // each status text once complete
  int ProgressMax = -1;
  std::vector<int> Progress;
  int PreviewClears = 0;
  std::vector<std::pair<int, int>> PreviewSizes;
  std::vector<std::string> Messages;
  std::vector<std::string> Questions;
  std::deque<OverwriteAnswer> Answers;
  int Repaints = 0;
  std::vector<std::string> Warnings;
};

// Writers that write nothing and record each format's files of a frame as one call, made when the run
// commits them, in the form of the writer operations of the run's table (WritePic with B + number
// text, WritePicLayers with B and the number text apart, ...).
class RecordingWriters : public FrameWriters {
 public:
  struct Call {
    std::string Op, Path, NumberText, DateText, TimeText, FramePath;
    int Width = 0;
    FrameFormat Format = FrameFormat::Device;
  };

  PendingFrame Write(const WriterContext& c, const FramePlan& plan) override {
    const std::lock_guard lock(mutex_);
    for (const PlannedOutput& output : plan.Outputs) {
      if (output.Paths.empty()) continue;
      const bool three = output.Paths.size() == 3;
      const std::string single = "Write" + OperationName(output.Format);
      written_[output.Paths.front()] = {three ? single + "Layers" : single,
                                        plan.Base + (three ? "" : plan.NumberText),
                                        three ? plan.NumberText : "",
                                        plan.DateText,
                                        plan.TimeText,
                                        c.Frame.CurrentFramePath,
                                        c.Frame.FrameWidth,
                                        c.Frame.CurrentFrame.Format()};
    }
    return PendingFrame::For(plan);
  }
  bool Commit(PendingFiles& files, std::size_t index, CommitMode) override {
    const std::lock_guard lock(mutex_);
    if (index == 0) Calls.push_back(written_.at(files.Paths.front()));
    return true;
  }

  std::vector<Call> Calls;

 private:
  // "PIC" is written by WritePic, "FITS 8" and "FITS 16" by WriteFits; any other format by its name.
  static std::string OperationName(const std::string& format) {
    if (format == "PIC") return "Pic";
    if (format.rfind("FITS", 0) == 0) return "Fits";
    return format;
  }

  std::mutex mutex_;
  std::map<std::string, Call> written_;  // by first path, until committed
};

}  // namespace vantelor::testing
