#include "engine/frame_commit.h"

#include "engine/frame_planning.h"

namespace vantelor {

bool FrameCommit::Commit(PendingFrame& frame) {
  for (PendingFiles* files : {&frame.Pic, &frame.Fits}) {
    if (files->Paths.empty()) continue;
    switch (Decide(*files)) {
      case OverwriteDecision::StopRun: return false;
      case OverwriteDecision::SkipFrame: return true;
      case OverwriteDecision::Write:
        if (!CommitFiles(*files)) return false;
        break;
    }
  }
  return true;
}

OverwriteDecision FrameCommit::Decide(const PendingFiles& files) {
  if (!writers_.AsksBeforeReplacing() || existing_ == ExistingOutputs::Keep) return OverwriteDecision::Write;
  // Only the first file is looked at; the others of a layer set follow its answer.
  if (existing_ == ExistingOutputs::Refuse) {
    return OutputExists(files.Paths.front()) ? OverwriteDecision::StopRun : OverwriteDecision::Write;
  }
  return question_.ConfirmOverwrite(files.Paths.front());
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
  // Where a file must not be replaced, the rename itself refuses: another run may write the same name.
  const CommitMode mode = asks && existing_ != ExistingOutputs::Ask ? CommitMode::NoReplace : CommitMode::Replace;
  for (std::size_t i = 0; i < files.Paths.size(); ++i) {
    if (!writers_.Commit(files, i, mode) && !keep) return false;
  }
  return true;
}

}  // namespace vantelor
