// The machine's clocks on POSIX.
#include <chrono>
#include <ctime>

#include "platform/date_time.h"

namespace vantelor {
namespace {

// Reads the system clock once and splits that reading into local or UTC fields, so the
// milliseconds and the calendar fields belong to the same moment. Anything finer than a
// millisecond is cut off, not rounded.
CivilTime Now(bool local) {
  const auto now = std::chrono::system_clock::now();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm parts{};
  if (local) {
    // The _r forms write into the caller's own tm rather than a shared static one, so threads do
    // not overwrite each other's result.
    localtime_r(&seconds, &parts);
  } else {
    gmtime_r(&seconds, &parts);
  }
  CivilTime t;
  t.Year = parts.tm_year + 1900;
  t.Month = parts.tm_mon + 1;
  t.Day = parts.tm_mday;
  t.Hour = parts.tm_hour;
  t.Minute = parts.tm_min;
  t.Second = parts.tm_sec;
  t.Millisecond = static_cast<int>(millis % 1000);
  return t;
}

}  // namespace

CivilTime LocalNow() { return Now(true); }
CivilTime UtcNow() { return Now(false); }

}  // namespace vantelor
