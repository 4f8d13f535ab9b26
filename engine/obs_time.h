#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/conversion_options.h"
#include "platform/date_time.h"

namespace vantelor {

struct ObsTexts {
  std::string DateText;  // "yyyy-mm-dd"
  std::string TimeText;  // "hh:mm:ss"
  friend bool operator==(const ObsTexts&, const ObsTexts&) = default;
};

// A capture's first and last frame times (UT) and its frame count, from its log.
struct CaptureSpan {
  UnixNanos Start = 0;
  UnixNanos End = 0;
  std::int64_t Frames = 1;
};

// How a run stamps its frames, settled when the run starts: the frame files' own times, or the typed
// date and time, frame k of the run (from 0) at the typed time plus k times the interval, or, for a
// film without stamps of its own, the capture log's span: start + k x (end - start) / (frames - 1).
class ObsTimeRule {
 public:
  // An interval text that is no duration raises its error here; it is read only for a typed time. A
  // typed time wins over the span.
  explicit ObsTimeRule(const ConversionOptions& options, const std::optional<CaptureSpan>& span = std::nullopt);

  // The observation moment in UT of frame `index` of the run, whose file was last written at `fileTime`.
  UnixNanos ObsTime(std::int64_t index, UnixNanos fileTime) const;

 private:
  bool typed_ = false;
  UnixNanos typedTime_ = 0;
  RationalSeconds interval_;
  std::optional<CaptureSpan> span_;
};

// The texts of a moment: rounded to the nearest millisecond, then the milliseconds dropped.
ObsTexts ObsTextsFor(UnixNanos obsTime);
// A date-time value (days) would silently become a count of nanoseconds.
ObsTexts ObsTextsFor(DateTime) = delete;

}  // namespace vantelor
