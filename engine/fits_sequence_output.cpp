#include "engine/fits_sequence_output.h"

#include "engine/frame_planning.h"
#include "engine/path_text.h"
#include "frames/samples.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {

std::string FitsSequencePath(const ConversionOptions& options, const std::string& filmWideName) {
  const std::string prefix = TrimText(options.OutputPrefix);
  const std::string name = !filmWideName.empty()                        ? filmWideName
                           : options.KeepFrameName || prefix.empty() ? FilmStem(options.FilmFolder)
                                                                     : prefix;
  return AddBackslash(options.OutputFolder) + name + ".fit";
}

RunFitsSequenceOutput::RunFitsSequenceOutput(const FilmOutputStart& start) : gate_(&start.Gate) {
  const ConversionOptions& options = start.Options;
  const bool monoMode = options.ColourMode == kModeMono || options.ColourMode == kModeMean;
  if (!options.FitsSequenceOutput || !monoMode || start.FrameCount <= 0) return;
  path_ = FitsSequencePath(options, start.FilmWideName);
  start.Inputs.RefuseAsOutput(path_, "La séquence FITS de sortie");
  // One output of one file: kept whole, or written.
  decision_ = start.Gate.Decide(path_);
  switch (decision_) {
    case GateDecision::Stop: start_ = Start::Stop; return;
    case GateDecision::SkipFile:
    case GateDecision::SkipFrame: return;
    case GateDecision::Replace:
    case GateDecision::WriteNew: break;
  }
  file_ = start.Writers.OpenFitsSequence(path_, options.FitsDepth, options.Checksum);
  start_ = Start::Write;
}

bool RunFitsSequenceOutput::Finish() {
  if (!file_) return true;
  const bool committed = file_->Commit(ExistingFileGate::CommitOf(decision_));
  file_.reset();
  return committed || gate_->OnNameTaken() != GateDecision::Stop;
}

}  // namespace vantelor
