#pragma once

#include <atomic>
#include <functional>

#include "engine/conversion_options.h"
#include "engine/existing_file_gate.h"
#include "engine/film_kinds.h"
#include "engine/output_formats.h"
#include "engine/run_host.h"
#include "formats/frame_writers.h"
#include "frames/frame_state.h"

namespace vantelor {

enum class RunOutcome {
  Refused,      // colour separation asked of a first frame that is neither 24- nor 32-bit
  Completed,    // "Convertion terminée."
  Interrupted,  // "Convertion interrompue."
};

// The run's own settings, apart from the conversion options.
struct RunControl {
  // Frames loaded and written at once. With 1 everything happens on the calling thread, the preview
  // included; with more, workers load and write frames ahead while the calling thread shows, asks and
  // commits them in film order, and the preview is not shown.
  int Jobs = 1;
  OverwritePolicy Overwrite = OverwritePolicy::Ask;  // the existing-file gate's rule for the run
  // When set and true, the run stops after the frame in hand as after a No: files of the frames done
  // stay, nothing of later frames is left, and the film-wide outputs are not committed.
  const std::atomic<bool>* Stop = nullptr;
  // The outputs the run may write; the options choose among them.
  const OutputFormats* Formats = &OutputFormats::Standard();
  // The kinds of film the run reads.
  const FilmKinds* Kinds = &FilmKinds::Standard();
  // The bytes the run's frames may hold at once (0: no limit): fewer frames are loaded at once where
  // the jobs' frames would take more, and a frame that alone takes more is refused from its header.
  std::int64_t MemoryBudget = 0;
  // Jobs that are a default, not the user's choice: the run takes fewer where more would be slower
  // (tiny frames).
  bool FitJobsToFrames = false;
  // When set: called once the film is listed, before anything is shown or written, with the first
  // output path whose name Windows refuses (a device such as CON or COM1, or a name holding ':'), if
  // there is one; it may throw to refuse the run.
  std::function<void(const std::string& path)> OnWindowsRefusedName = nullptr;
};

// The "Conversion" command: scans the film, then converts every frame in search order through the
// writers. Errors (a frame that cannot be loaded, a file that cannot be written) propagate to the caller; the files committed before them stay, and nothing of later frames
// is left.
RunOutcome RunConversion(const ConversionOptions& options, FrameState& frame, RunHost& host, FrameWriters& writers,
                         const RunControl& control = {}, std::function<CivilTime()> localClock = LocalNow,
                         std::function<CivilTime()> utcClock = UtcNow);

}  // namespace vantelor
