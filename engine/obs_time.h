#pragma once

#include <cstdint>
#include <string>

#include "engine/conversion_options.h"
#include "platform/date_time.h"
#include "platform/errors.h"
#include "platform/ser_time.h"

namespace vantelor {

// A frame's recorded time that no output can hold; the run names the frame.
class FrameTimeError : public Error {
 public:
  using Error::Error;
};

struct ObsTexts {
  std::string DateText;  // "yyyy-mm-dd"
  std::string TimeText;  // "hh:mm:ss"
  friend bool operator==(const ObsTexts&, const ObsTexts&) = default;
};

// How a run stamps its frames, settled when the run starts: the frame files' own times, or the typed
// date and time, frame k of the run (from 0) at the typed time plus k times the interval.
class ObsTimeRule {
 public:
  // A typed time outside the span of our times raises its error here.
  explicit ObsTimeRule(const ConversionOptions& options);

  // The observation moment in UT of frame `index` of the run, whose file was last written at `fileTime`.
  // A file time outside the times every output holds raises FrameTimeError.
  UnixNanos ObsTime(std::int64_t index, UnixNanos fileTime) const;
  bool Typed() const { return typed_; }
  // Before the run: a typed time whose first or last frame would lie outside the times every output
  // holds raises Error saying the span.
  void CheckFrames(std::int64_t frameCount) const;
  // The same moment as 100 ns ticks of a SER stamp: the exact time (the typed time plus an exact
  // fraction of a second, or the file's time) rounded down to its tick, once.
  SerTicks ObsTicks(std::int64_t index, UnixNanos fileTime) const;

 private:
  bool typed_ = false;
  UnixNanos typedTime_ = 0;
  RationalSeconds interval_;
};

// The texts of a moment: rounded to the nearest millisecond, then the milliseconds dropped.
ObsTexts ObsTextsFor(UnixNanos obsTime);
// A date-time value (days) would silently become a count of nanoseconds.
ObsTexts ObsTextsFor(DateTime) = delete;

}  // namespace vantelor
