#include "cli/dry_run_writers.h"

#include "cli/terminal_text.h"
#include "engine/frame_planning.h"

namespace vantelor {

PendingFrame DryRunWriters::Write(const WriterContext&, const FramePlan& plan) {
  PendingFrame pending;
  pending.Pic.Paths = plan.PicPaths;
  pending.Fits.Paths = plan.FitsPaths;
  return pending;
}

bool DryRunWriters::Commit(PendingFiles& files, std::size_t index, CommitMode) {
  const std::string& file = files.Paths.at(index);
  std::fprintf(out_, "  %s%s\n", EscapeControls(file).c_str(), OutputExists(file) ? " (remplacé)" : "");
  return true;
}

}  // namespace vantelor
