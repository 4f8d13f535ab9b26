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

SerTicks ObsTimeRule::ObsTicks(std::int64_t index, UnixNanos fileTime) const {
  if (!typed_) return SerTicksFromUnixNanoseconds(fileTime);
  // index x interval in ticks, rounded down from the exact fraction; the typed time is whole
  // milliseconds, so its ticks are exact.
  std::int64_t total = 0;
  if (__builtin_mul_overflow(index, interval_.Numerator, &total)) throw RangeError();
  const std::int64_t denominator = interval_.Denominator;
  std::int64_t seconds = total / denominator;
  std::int64_t rest = total % denominator;
  if (rest < 0) {
    rest += denominator;
    --seconds;
  }
  // rest < denominator <= 10^9, so rest x 10^7 stays far below the limit.
  const std::int64_t offsetTicks = rest * kSerTicksPerSecond / denominator;
  std::int64_t ticks = 0;
  if (__builtin_mul_overflow(seconds, kSerTicksPerSecond, &ticks) ||
      __builtin_add_overflow(ticks, offsetTicks, &ticks) ||
      __builtin_add_overflow(ticks, SerTicksFromUnixNanoseconds(typedTime_), &ticks)) {
    throw RangeError();
  }
  return ticks;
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
