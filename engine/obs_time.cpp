#include "engine/obs_time.h"

#include <cmath>

#include "platform/errors.h"

namespace vantelor {

ObsTimeRule::ObsTimeRule(const ConversionOptions& options) : typed_(options.ManualObsTime) {
  if (!typed_) return;
  // The whole days of the date picker and the time of day of the time picker, both in UT.
  typedTime_ = UnixNanosFromDateTime(std::trunc(options.ManualDate) +
                                     (options.ManualTime - std::trunc(options.ManualTime)));
  if (options.Interval) interval_ = *options.Interval;
}

UnixNanos ObsTimeRule::ObsTime(std::int64_t index, UnixNanos fileTime) const {
  // The file's own UT time: no local-time round trip, no two-second rounding.
  if (!typed_) return fileTime;
  // Each frame's offset is worked out from its index, never summed, so nothing drifts.
  const std::int64_t offset = NanosOf(interval_, index);
  std::int64_t moment = 0;
  if (__builtin_add_overflow(typedTime_, offset, &moment)) throw RangeError();
  return moment;
}

ObsTexts ObsTextsFor(UnixNanos obsTime) {
  const CivilTime civil = CivilFromUnixMillis(RoundToMillis(obsTime));
  return {FormatDate(civil), FormatTime(civil)};
}

}  // namespace vantelor
