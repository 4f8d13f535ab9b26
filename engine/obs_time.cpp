#include "engine/obs_time.h"

#include <cmath>

#include "platform/errors.h"

namespace vantelor {

ObsTimeRule::ObsTimeRule(const ConversionOptions& options) : typed_(options.ManualObsTime) {
  if (!typed_) return;
  // The whole days of the date picker and the time of day of the time picker, both in UT.
  const auto outOfSpan = [] {
    return Error("La date d'observation saisie est hors des dates acceptées (" + TimeSpanText() + ")");
  };
  try {
    typedTime_ = UnixNanosFromDateTime(std::trunc(options.ManualDate) +
                                       (options.ManualTime - std::trunc(options.ManualTime)));
  } catch (const RangeError&) {
    throw outOfSpan();
  }
  if (!InTimeSpan(typedTime_)) throw outOfSpan();
  if (options.Interval) interval_ = *options.Interval;
}

UnixNanos ObsTimeRule::ObsTime(std::int64_t index, UnixNanos fileTime) const {
  // The file's own UT time: no local-time round trip, no two-second rounding.
  if (!typed_) {
    if (!InTimeSpan(fileTime)) throw FrameTimeError("date d'enregistrement hors des dates acceptées (" + TimeSpanText() + ")");
    return fileTime;
  }
  // Each frame's offset is worked out from its index, never summed, so nothing drifts.
  const std::int64_t offset = NanosOf(interval_, index);
  std::int64_t moment = 0;
  if (__builtin_add_overflow(typedTime_, offset, &moment)) throw RangeError();
  return moment;
}

void ObsTimeRule::CheckFrames(std::int64_t frameCount) const {
  if (!typed_ || frameCount <= 1) return;
  bool inSpan = true;
  try {
    inSpan = InTimeSpan(ObsTime(frameCount - 1, 0));
  } catch (const RangeError&) {
    inSpan = false;
  }
  if (!inSpan) {
    throw Error("L'intervalle mène l'image " + std::to_string(frameCount) + " hors des dates acceptées (" +
                TimeSpanText() + ")");
  }
}

ObsTexts ObsTextsFor(UnixNanos obsTime) {
  const CivilTime civil = CivilFromUnixMillis(RoundToMillis(obsTime));
  return {FormatDate(civil), FormatTime(civil)};
}

}  // namespace vantelor
