/*
 * Asks the host only about a file that exists, and only until All is answered, then turns the
 * answer into what the run does next.
 */
#include "engine/confirm_overwrite.h"

#include "engine/frame_planning.h"

namespace vantelor {

OverwriteDecision RunOverwriteQuestion::ConfirmOverwrite(const std::string& path) {
  if (OverwriteAll || !OutputExists(path)) return OverwriteDecision::Write;
  switch (host_.AskOverwrite(path)) {
    case OverwriteAnswer::Yes: return OverwriteDecision::Write;
    case OverwriteAnswer::All:
      OverwriteAll = true;
      return OverwriteDecision::Write;
    case OverwriteAnswer::Skip: return OverwriteDecision::SkipFrame;
    // Falls to the return at the end, so a value outside the four answers also stops the run
    // without writing.
    case OverwriteAnswer::No: break;
  }
  return OverwriteDecision::StopRun;
}

}  // namespace vantelor
