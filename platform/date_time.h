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

// A moment in UTC as a whole count of nanoseconds since 1970-01-01 00:00:00 UTC (no leap seconds, as
// POSIX and Windows file times count). Frame file times are carried this way at the file system's own
// precision; it spans the years 1678 to 2262.
using UnixNanos = std::int64_t;

constexpr std::int64_t kNanosPerMilli = 1'000'000;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Whether a moment lies in the span that every time of ours holds (UnixNanos, SER ticks, the FITS
// texts): whole years inside that of UnixNanos, 1678-01-01T00:00:00 to 2261-12-31T23:59:59.999999999
// UTC, so that rounding a moment to the millisecond or the second never leaves it.
bool InTimeSpan(UnixNanos moment);
// That span as the messages about a time outside it say it: "de 1678-01-01 à 2261-12-31".
std::string TimeSpanText();

// A Windows FILETIME (100-ns ticks since 1601-01-01 UTC) as UnixNanos, held to the span UnixNanos covers.
UnixNanos UnixNanosFromWindowsTicks(std::int64_t ticks);
// The moment to the nearest millisecond (halves to the even neighbour), in milliseconds since 1970.
std::int64_t RoundToMillis(UnixNanos moment);
// The UTC date and time of a count of milliseconds since 1970.
CivilTime CivilFromUnixMillis(std::int64_t millis);
// A date-time value to the nearest millisecond, as UnixNanos.
UnixNanos UnixNanosFromDateTime(DateTime value);

// A length of time as an exact fraction of seconds, so that k steps of 1/30 s add up without drift.
// The denominator is positive and at most 10^9: nothing finer than a nanosecond.
struct RationalSeconds {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;
  friend bool operator==(const RationalSeconds&, const RationalSeconds&) = default;
};

// `count` times `length`, to the nearest nanosecond (halves away from zero). A result beyond the span
// of UnixNanos raises the range error.
std::int64_t NanosOf(const RationalSeconds& length, std::int64_t count = 1);
// The length in seconds as a decimal text with a point and at most nine decimals, trailing zeros
// dropped ("0.04", "2.0", "0.033333333").
std::string DecimalSecondsText(const RationalSeconds& length);
// "yyyy-mm-ddThh:mm:ss.sss", the ISO 8601 form FITS uses for dates with a time.
std::string FormatIsoMillis(const CivilTime& time);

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
