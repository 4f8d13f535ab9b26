#include "tests/support/frame_writing.h"

#include "formats/frame_writers.h"

namespace vantelor::testing {

FramePlan PlanFor(std::vector<std::string> picPaths, std::vector<std::string> fitsPaths, const std::string& dateText,
                  const std::string& timeText) {
  FramePlan plan;
  plan.PicPaths = std::move(picPaths);
  plan.FitsPaths = std::move(fitsPaths);
  plan.DateText = dateText;
  plan.TimeText = timeText;
  return plan;
}

bool WriteAndCommit(const WriterContext& context, const FramePlan& plan, RunHost& host, OverwritePolicy existing) {
  FileWriters writers;
  PendingFrame pending = writers.Write(context, plan);
  ExistingFileGate gate(existing, host);
  return FrameCommit(gate, writers).Commit(pending);
}

}  // namespace vantelor::testing
