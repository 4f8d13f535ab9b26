#pragma once

#include <functional>

#include "engine/conversion_options.h"
#include "engine/run_host.h"
#include "formats/frame_writers.h"
#include "frames/frame_state.h"

namespace vantelor {

enum class RunOutcome {
  Refused,      // colour separation asked of a first frame that is neither 24- nor 32-bit
  Completed,    // "Convertion terminée."
  Interrupted,  // "Convertion interrompue."
};

// The "Conversion" command: scans the film, then converts every frame in search order through the
// writers. Errors (a frame that cannot be loaded, a file that cannot be written, a width that is no
// integer) propagate to the caller; the files written before them stay.
RunOutcome RunConversion(const ConversionOptions& options, FrameState& frame, RunHost& host, FrameWriters& writers,
                         std::function<CivilTime()> localClock = LocalNow,
                         std::function<CivilTime()> utcClock = UtcNow);

}  // namespace vantelor
