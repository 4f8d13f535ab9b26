#pragma once

#include <cstdint>

#include "platform/date_time.h"

namespace vantelor {

// SER time stamps count 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic Gregorian), the
// unit of DateTime, DateTime_UTC and the trailer of a SER file.
using SerTicks = std::int64_t;

inline constexpr SerTicks kSerTicksPerSecond = 10'000'000;
inline constexpr SerTicks kSerTicksPerDay = 86'400 * kSerTicksPerSecond;
// Ticks at 1970-01-01 (719,162 days after 0001-01-01) and at day 0 of DateTime, 1899-12-30 (693,593 days).
inline constexpr SerTicks kSerTicksAtUnixEpoch = 719'162 * kSerTicksPerDay;
inline constexpr SerTicks kSerTicksAtDateTimeZero = 693'593 * kSerTicksPerDay;

// Exact: a civil time (to the millisecond) as ticks.
SerTicks SerTicksFromCivil(const CivilTime& time);
// Nanoseconds since 1970-01-01 as ticks, rounded down to the 100 ns that hold them.
SerTicks SerTicksFromUnixNanoseconds(std::int64_t nanoseconds);
// A date-time value as ticks, to the nearest microsecond: the finest step a date-time value holds for
// the dates of our era, so that a value made from a civil time to the millisecond gives exact ticks.
SerTicks SerTicksFromDateTime(DateTime value);

// Back, for ticks of 0 or more: as a civil time (the part below the millisecond dropped), as nanoseconds
// since 1970-01-01 (held at the int64 limits past the years 1677 to 2262) and as a date-time value.
CivilTime CivilFromSerTicks(SerTicks ticks);
std::int64_t UnixNanosecondsFromSerTicks(SerTicks ticks);
DateTime DateTimeFromSerTicks(SerTicks ticks);

}  // namespace vantelor
