/*
 * Gathers the frames of a mono-mode film into one FITS file when the options ask for it. The
 * constructor decides and opens; file_ stays null when nothing is to be written, so Put and Add
 * may be called only while Writing() is true.
 */
#include "engine/fits_sequence_output.h"

#include "engine/frame_planning.h"
#include "frames/samples.h"
#include "platform/errors.h"

namespace vantelor {

std::string FitsSequencePath(const ConversionOptions& options, const std::string& filmWideName) {
  return FilmWideOutputPath(options, filmWideName, ".fit");
}

RunFitsSequenceOutput::RunFitsSequenceOutput(const FilmOutputStart& start) {
  const ConversionOptions& options = start.Options;
  const bool monoMode = options.ColourMode == kModeMono || options.ColourMode == kModeMean;
  if (!options.FitsSequenceOutput || !monoMode || start.FrameCount <= 0) return;
  path_ = FitsSequencePath(options, start.FilmWideName);
  start.Inputs.RefuseAsOutput(path_, "La séquence FITS de sortie");
  // One output of one file: kept whole, or written.
  if (answer_.Ask(start.Gate, path_)) file_ = start.Writers.OpenFitsSequence(path_, options.FitsDepth, options.Checksum);
}

bool RunFitsSequenceOutput::Finish() {
  if (!file_) return true;
  const bool committed = answer_.Commit(*file_);
  // Letting go of the file makes Writing() false, and a second Finish returns true without
  // committing again.
  file_.reset();
  return committed;
}

}  // namespace vantelor
