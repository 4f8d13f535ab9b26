#include "engine/frame_commit.h"

#include "engine/frame_planning.h"

namespace vantelor {

bool FrameCommit::Commit(PendingFrame& frame) {
  if (frame.Error) std::rethrow_exception(frame.Error);
  for (PendingFiles& files : frame.Outputs) {
    if (files.Paths.empty()) continue;
    switch (Decide(files.Paths.front())) {
      case OverwriteDecision::StopRun: return false;
      case OverwriteDecision::SkipFrame: return true;
      case OverwriteDecision::Write:
        if (!CommitFiles(files)) return false;
        break;
    }
  }
  return true;
}

// Only the first file of a format is looked at; the others of a layer set follow its answer.
OverwriteDecision FrameCommit::Decide(const std::string& path) {
  if (!writers_.AsksBeforeReplacing() || existing_ == ExistingOutputs::Keep) return OverwriteDecision::Write;
  if (existing_ == ExistingOutputs::Refuse) {
    return OutputExists(path) ? OverwriteDecision::StopRun : OverwriteDecision::Write;
  }
  return question_.ConfirmOverwrite(path);
}

// Where a file must not be replaced, the rename itself refuses: another run may write the same name.
CommitMode FrameCommit::ModeOfCommit() const {
  return writers_.AsksBeforeReplacing() && existing_ != ExistingOutputs::Ask ? CommitMode::NoReplace
                                                                               : CommitMode::Replace;
}

bool FrameCommit::CommitFiles(PendingFiles& files) {
  const bool asks = writers_.AsksBeforeReplacing();
  const bool keep = asks && existing_ == ExistingOutputs::Keep;
  if (files.Error) {
    // Files that are kept need no writing, so an error in writing them does not count.
    bool allKept = keep;
    for (const std::string& path : files.Paths) allKept = allKept && OutputExists(path);
    if (!allKept) std::rethrow_exception(files.Error);
    return true;
  }
  const CommitMode mode = ModeOfCommit();
  for (std::size_t i = 0; i < files.Paths.size(); ++i) {
    if (!writers_.Commit(files, i, mode) && !keep) return false;
  }
  return true;
}

}  // namespace vantelor
