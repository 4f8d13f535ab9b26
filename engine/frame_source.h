#pragma once

#include <cstdint>
#include <string>

#include "frames/frame_state.h"
#include "frames/frame_view.h"
#include "platform/date_time.h"

namespace vantelor {

struct FilmTexts {
  std::string Observer;
  std::string Instrument;
  std::string Telescope;
};

// A film as the run sees it: a count of frames, each with a name, a recording time and a way to load
// it. The run does not know which kind of film it has.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int FrameCount() const = 0;
  // The name that the status line shows and the output names are made from. k counts from 0.
  virtual std::string FrameName(int k) const = 0;
  // When frame k was recorded, at the precision the film holds it (UT).
  virtual UnixNanos RecordedTime(int k) const = 0;
  // Loads frame k into `frame` for the colour mode, ready for sampling, and shows it through `view`.
  // Called from several threads at once, each with its own frame and view.
  virtual void LoadFrame(int k, FrameState& frame, int colourMode, FrameView& view) const = 0;
  // What the frame names hold before their number, for the output names: the typed input prefix for
  // a folder's frames.
  virtual std::string NamePrefix(const std::string& inputPrefix) const { return inputPrefix; }
  // Whether the film stamps its frames with their capture times (a SER file's trailer); file times
  // are only when the frames were last written.
  virtual bool HasFrameStamps() const { return false; }
  // The observer, instrument and telescope the film's own header names (UTF-8), if it has one.
  virtual FilmTexts HeaderTexts() const { return {}; }
};

}  // namespace vantelor
