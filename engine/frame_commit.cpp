#include "engine/frame_commit.h"

#include <vector>

namespace vantelor {

bool FrameCommit::Commit(PendingFrame& frame) {
  if (frame.Error) std::rethrow_exception(frame.Error);
  bool skipFrame = false;
  for (PendingFiles& files : frame.Outputs) {
    if (files.Paths.empty()) continue;
    if (!CommitFiles(files, skipFrame)) return false;
    if (skipFrame) return true;
  }
  return true;
}

bool FrameCommit::CommitFiles(PendingFiles& files, bool& skipFrame) {
  // The first file is decided, the others of a layer set follow it.
  std::vector<GateDecision> decisions;
  decisions.reserve(files.Paths.size());
  for (const std::string& path : files.Paths) {
    decisions.push_back(decisions.empty() ? gate_.Decide(path) : gate_.DecideFollower(path, decisions.front()));
  }
  switch (decisions.front()) {
    case GateDecision::Stop: return false;
    case GateDecision::SkipFrame: skipFrame = true; return true;
    default: break;
  }
  if (files.Error) {
    // Files that are kept need no writing, so an error in writing them does not count.
    bool allKept = true;
    for (const GateDecision decision : decisions) allKept = allKept && decision == GateDecision::SkipFile;
    if (!allKept) std::rethrow_exception(files.Error);
    return true;
  }
  for (std::size_t i = 0; i < files.Paths.size(); ++i) {
    if (decisions[i] == GateDecision::SkipFile) continue;
    if (!writers_.Commit(files, i, ExistingFileGate::CommitOf(decisions[i])) &&
        gate_.OnNameTaken() == GateDecision::Stop) {
      return false;
    }
  }
  return true;
}

}  // namespace vantelor
