#pragma once

#include <deque>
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
};

// Writers that record their calls and ask the overwrite question about the file they would write first.
class RecordingWriters : public FrameWriters {
 public:
  struct Call {
    std::string Op, Path, NumberText, DateText, TimeText, FramePath;
    int Width = 0;
    FrameFormat Format = FrameFormat::Device;
  };

  void WritePic(const WriterContext& c, const std::string& path, const std::string& d, const std::string& t,
                bool& Continue) override {
    Record(c, "WritePic", path, "", d, t, path + ".pic", Continue);
  }
  void WritePicLayers(const WriterContext& c, const std::string& path, const std::string& n, const std::string& d,
                      const std::string& t, bool& Continue) override {
    Record(c, "WritePicLayers", path, n, d, t, path + "_r" + n + ".pic", Continue);
  }
  void WriteFits(const WriterContext& c, const std::string& path, const std::string& d, const std::string& t,
                 bool& Continue) override {
    Record(c, "WriteFits", path, "", d, t, path + ".fit", Continue);
  }
  void WriteFitsLayers(const WriterContext& c, const std::string& path, const std::string& n, const std::string& d,
                       const std::string& t, bool& Continue) override {
    Record(c, "WriteFitsLayers", path, n, d, t, path + "_r" + n + ".fit", Continue);
  }

  std::vector<Call> Calls;

 private:
  void Record(const WriterContext& c, const char* op, const std::string& path, const std::string& n,
              const std::string& d, const std::string& t, const std::string& firstFile, bool& Continue) {
    if (!c.Overwrite.ConfirmOverwrite(firstFile, Continue)) return;
    Calls.push_back({op, path, n, d, t, c.Frame.CurrentFramePath, c.Frame.FrameWidth, c.Frame.CurrentFrame.Format()});
  }
};

}  // namespace vantelor::testing
