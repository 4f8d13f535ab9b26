#include "platform/ser_time.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace vantelor {
namespace {

constexpr SerTicks kTicksPerMillisecond = 10'000;
constexpr SerTicks kTicksPerMicrosecond = 10;

// Floor division, so that times before an epoch fall into the right day or tick.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

SerTicks SerTicksFromCivil(const CivilTime& t) {
  using namespace std::chrono;
  const sys_days day = year{t.Year} / month{static_cast<unsigned>(t.Month)} / std::chrono::day{static_cast<unsigned>(t.Day)};
  const std::int64_t millis = ((static_cast<std::int64_t>(t.Hour) * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond;
  return kSerTicksAtUnixEpoch + day.time_since_epoch().count() * kSerTicksPerDay + millis * kTicksPerMillisecond;
}

SerTicks SerTicksFromUnixNanoseconds(std::int64_t nanoseconds) {
  return kSerTicksAtUnixEpoch + FloorDiv(nanoseconds, 100);
}

SerTicks SerTicksFromDateTime(DateTime value) {
  // The whole days and the fraction apart: the fraction of a double is exact, and its product with the
  // microseconds of a day keeps the step of the value itself.
  const double wholeDays = std::floor(value);
  const double fraction = value - wholeDays;
  const auto micros = static_cast<std::int64_t>(std::nearbyint(fraction * 86'400'000'000.0));
  return kSerTicksAtDateTimeZero + static_cast<std::int64_t>(wholeDays) * kSerTicksPerDay + micros * kTicksPerMicrosecond;
}

CivilTime CivilFromSerTicks(SerTicks ticks) {
  return CivilFromUnixMillis(FloorDiv(ticks - kSerTicksAtUnixEpoch, kTicksPerMillisecond));
}

std::int64_t UnixNanosecondsFromSerTicks(SerTicks ticks) {
  std::int64_t nanoseconds = 0;
  if (__builtin_mul_overflow(ticks - kSerTicksAtUnixEpoch, std::int64_t{100}, &nanoseconds)) {
    return ticks > kSerTicksAtUnixEpoch ? INT64_MAX : INT64_MIN;
  }
  return nanoseconds;
}

DateTime DateTimeFromSerTicks(SerTicks ticks) {
  const std::int64_t sinceZero = ticks - kSerTicksAtDateTimeZero;
  const std::int64_t days = FloorDiv(sinceZero, kSerTicksPerDay);
  const std::int64_t rest = sinceZero - days * kSerTicksPerDay;
  return static_cast<double>(days) + static_cast<double>(rest) / static_cast<double>(kSerTicksPerDay);
}

}  // namespace vantelor
