/*
 * Settles where a film-wide output goes and whether it is written: the path comes from the
 * options, and the gate's one answer is kept for the commit.
 */
#include "engine/film_output.h"

#include "engine/path_text.h"
#include "platform/text.h"

namespace vantelor {

std::string FilmWideOutputPath(const ConversionOptions& options, const std::string& filmWideName,
                               const std::string& extension) {
  const std::string prefix = TrimText(options.OutputPrefix);
  const std::string name = !filmWideName.empty()                       ? filmWideName
                           : options.KeepFrameName || prefix.empty() ? FilmStem(options.FilmFolder)
                                                                     : prefix;
  return AddBackslash(options.OutputFolder) + name + extension;
}

bool FilmFileAnswer::Ask(ExistingFileGate& gate, const std::string& path) {
  // Commit uses this pointer after the last frame, so the gate must outlive the answer.
  gate_ = &gate;
  decision_ = gate.Decide(path);
  switch (decision_) {
    case GateDecision::Stop: start_ = FilmOutput::Start::Stop; return false;
    case GateDecision::SkipFile:
    // start_ keeps its initial None, so only this output is dropped.
    case GateDecision::SkipFrame: return false;
    case GateDecision::Replace:
    case GateDecision::WriteNew: break;
  }
  start_ = FilmOutput::Start::Write;
  return true;
}

}  // namespace vantelor
