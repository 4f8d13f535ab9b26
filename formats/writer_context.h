#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/fits_header.h"
#include "frames/frame_state.h"
#include "platform/date_time.h"

namespace vantelor {

// The part of the run settings that the writers read. The run settings extend it, so a run hands its
// own settings to the writers, not a copy.
struct WriterSettings {
  int ColourMode = 1;  // 0 "QuickPict N/B", 1 "Moyenne RVB", 2 "Séparation RVB", -1 none
  int FitsDepth = 8;  // 8 or 16
  std::string ObjectName;
  std::string Telescope;
  std::string Instrument = "QuickCam";
  std::string Observer;
  std::string Comment;
  // FITS files get DATE-OBS to the millisecond and the time cards; Exposure is known only when typed.
  bool PreciseTime = false;
  std::optional<RationalSeconds> Exposure;
  // What the film's capture log adds to FITS headers after their own cards (GAIN, FILTER, ...).
  std::vector<FitsCard> CaptureCards;
  // FITS files get CHECKSUM and DATASUM (FITS 4.0, Appendix J).
  bool Checksum = false;
};

// Everything a writer reads besides the frame's plan. A worker thread has a context of its own.
struct WriterContext {
  const FrameState& Frame;
  const WriterSettings& Settings;
  // The local clock, for the conversion stamp in HISTORY. It may be called from several threads at once.
  std::function<CivilTime()> LocalClock = LocalNow;
  // The UTC clock, for DATE: the date the file is written, in UTC as FITS defines it.
  std::function<CivilTime()> UtcClock = UtcNow;
  // The observation moment of the frame being written, unrounded, for the precise time cards. The run
  // sets it for each frame.
  UnixNanos FrameObsTime = 0;
};

}  // namespace vantelor
