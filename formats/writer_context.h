#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frames/frame_state.h"
#include "platform/date_time.h"

namespace vantelor {

// The settings a writer reads, taken from the conversion options when the run starts.
struct WriterSettings {
  int ColourMode = 1;
  int FitsDepth = 8;  // 8 or 16
  std::string ObjectName;
  std::string Telescope;
  std::string Instrument = "QuickCam";
  std::string Observer;
  std::string Comment;
  // FITS files get DATE-OBS to the millisecond and the time cards; Exposure is known only when typed.
  bool PreciseTime = false;
  std::optional<RationalSeconds> Exposure;
};

// The question every writer asks before it replaces its first file. It returns whether the writer goes
// on; on No it has set Continue false. A false return with Continue still true means "keep the existing
// files of this frame and go on with the next one".
class OverwriteQuestion {
 public:
  virtual ~OverwriteQuestion() = default;
  virtual bool ConfirmOverwrite(const std::string& path, bool& Continue) = 0;
};

// Everything a writer call reads besides its arguments.
struct WriterContext {
  const FrameState& Frame;
  const WriterSettings& Settings;
  OverwriteQuestion& Overwrite;
  // The local clock, for the conversion stamp in HISTORY.
  std::function<CivilTime()> LocalClock = LocalNow;
  // The UTC clock, for DATE: the date the file is written, in UTC as FITS defines it.
  std::function<CivilTime()> UtcClock = UtcNow;
  // The observation moment of the frame being written, unrounded, for the precise time cards. The run
  // sets it for each frame.
  UnixNanos FrameObsTime = 0;
};

}  // namespace vantelor
