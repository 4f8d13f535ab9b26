#pragma once

#include <cstdint>
#include <string>

namespace vantelor {

// A date-time value: days since 30 December 1899, the time of day as the fraction.
using DateTime = double;

struct CivilTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

DateTime EncodeDateTime(const CivilTime& time);
// Rounds to the nearest millisecond first.
CivilTime DecodeDateTime(DateTime value);

// Seconds since 1970-01-01 UTC to a date-time value and back.
DateTime FromUnixSeconds(std::int64_t seconds);

// "yyyy-mm-dd" and "hh:mm:ss" (24-hour clock) of a date-time value, rounded to the millisecond and
// the milliseconds then dropped.
std::string FormatDate(DateTime value);
std::string FormatTime(DateTime value);
std::string FormatDate(const CivilTime& time);
std::string FormatTime(const CivilTime& time);

// The clocks of the machine.
CivilTime LocalNow();
CivilTime UtcNow();

}  // namespace vantelor
