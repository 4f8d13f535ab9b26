#include "engine/existing_file_gate.h"

#include "engine/frame_planning.h"
#include "platform/output_folder_names.h"

namespace vantelor {

namespace {

// Under `never` and `skip` the commit itself refuses a file that appears after this look: the look only
// spares the work, and a name the output folder's listing did not have needs none.
bool StandsForCommitThatCannotReplace(const std::string& path) { return MayStand(path) && OutputExists(path); }

}  // namespace

GateDecision ExistingFileGate::Decide(const std::string& path) {
  if (listsOnly_) return GateDecision::Replace;
  switch (policy_) {
    case OverwritePolicy::All: return GateDecision::Replace;
    case OverwritePolicy::Never:
      return StandsForCommitThatCannotReplace(path) ? GateDecision::Stop : GateDecision::WriteNew;
    case OverwritePolicy::Skip:
      return StandsForCommitThatCannotReplace(path) ? GateDecision::SkipFile : GateDecision::WriteNew;
    case OverwritePolicy::Ask: break;
  }
  if (overwriteAll_ || !OutputExists(path)) return GateDecision::Replace;
  switch (host_.AskOverwrite(path)) {
    case OverwriteAnswer::Yes: return GateDecision::Replace;
    case OverwriteAnswer::All:
      overwriteAll_ = true;
      return GateDecision::Replace;
    case OverwriteAnswer::Skip: return GateDecision::SkipFrame;
    case OverwriteAnswer::No: break;
  }
  return GateDecision::Stop;
}

// The question is about the first file alone; `skip` judges each file alone.
GateDecision ExistingFileGate::DecideFollower(const std::string& path, GateDecision first) const {
  if (listsOnly_ || policy_ != OverwritePolicy::Skip) return first;
  return StandsForCommitThatCannotReplace(path) ? GateDecision::SkipFile : GateDecision::WriteNew;
}

GateDecision ExistingFileGate::OnNameTaken() const {
  return policy_ == OverwritePolicy::Skip ? GateDecision::SkipFile : GateDecision::Stop;
}

}  // namespace vantelor
