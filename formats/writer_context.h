#pragma once

#include <functional>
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
};

// Everything a writer reads besides the frame's plan. A worker thread has a context of its own.
struct WriterContext {
  const FrameState& Frame;
  const WriterSettings& Settings;
  // The local clock, for the date of conversion. It may be called from several threads at once.
  std::function<CivilTime()> LocalClock = LocalNow;
};

}  // namespace vantelor
