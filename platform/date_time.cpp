/*
 * Converts moments between date-time values (days since 1899-12-30), UnixNanos and CivilTime
 * fields, and turns them into text. The way to CivilTime leads through FromMillis, which counts
 * milliseconds from 1899-12-30, so Unix milliseconds are first shifted by kUnixEpochDays. Exact
 * lengths go through NanosOf, whose checked arithmetic raises the range error instead of wrapping.
 * The functions share no changing state, so they can be called in any order.
 */
#include "platform/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;
// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 25'569;
// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kWindowsTicksAt1970 = 116'444'736'000'000'000;
// The finest fraction that NanosOf can scale without overflow: one nanosecond.
constexpr std::int64_t kMaxDenominator = kNanosPerSecond;

// Signed overflow is undefined in C++, so the compiler's builtin detects it and the range error is
// raised in its place.
std::int64_t CheckedMul(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw RangeError();
  return product;
}

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw RangeError();
  return sum;
}

std::int64_t DaysFromCivil(int y, int m, int d) {
  const std::chrono::sys_days days = std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} /
                                     std::chrono::day{static_cast<unsigned>(d)};
  return days.time_since_epoch().count() + kUnixEpochDays;
}

CivilTime FromMillis(std::int64_t millis) {
  std::int64_t days = millis / kMillisPerDay;
  std::int64_t rest = millis % kMillisPerDay;
  // Division truncates toward zero, so a negative rest borrows a day to keep the time of day
  // positive: -1 ms becomes day -1 with 86,399,999 ms, which is 1899-12-29 23:59:59.999.
  if (rest < 0) {
    rest += kMillisPerDay;
    --days;
  }
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days - kUnixEpochDays}}};
  CivilTime t;
  t.Year = static_cast<int>(ymd.year());
  t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.Hour = static_cast<int>(rest / 3'600'000);
  t.Minute = static_cast<int>(rest / 60'000 % 60);
  t.Second = static_cast<int>(rest / 1000 % 60);
  t.Millisecond = static_cast<int>(rest % 1000);
  return t;
}

}  // namespace

DateTime EncodeDateTime(const CivilTime& t) {
  const std::int64_t millis = ((static_cast<std::int64_t>(t.Hour) * 60 + t.Minute) * 60 + t.Second) * 1000 +
                              t.Millisecond;
  return static_cast<double>(DaysFromCivil(t.Year, t.Month, t.Day)) + static_cast<double>(millis) / kMillisPerDay;
}

CivilTime DecodeDateTime(DateTime value) {
  // Rounding the whole value, not its parts, lets a time within half a millisecond of midnight
  // carry into the next day.
  return FromMillis(static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(kMillisPerDay))));
}

DateTime FromUnixSeconds(std::int64_t seconds) {
  return static_cast<double>(kUnixEpochDays) + static_cast<double>(seconds) / 86'400.0;
}

UnixNanos UnixNanosFromWindowsTicks(std::int64_t ticks) {
  constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max() / 100;
  // Ticks so low that the subtraction itself would overflow take the lower limit directly. The
  // clamp then keeps the product with 100 in range: tick 0, in 1601, gives -kMaxTicks * 100.
  const std::int64_t sinceEpoch =
      ticks < std::numeric_limits<std::int64_t>::min() + kWindowsTicksAt1970 ? -kMaxTicks : ticks - kWindowsTicksAt1970;
  return std::clamp(sinceEpoch, -kMaxTicks, kMaxTicks) * 100;
}

bool InTimeSpan(UnixNanos moment) {
  using namespace std::chrono;
  constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;
  constexpr std::int64_t kFirstDay = sys_days{year{1678} / January / 1}.time_since_epoch().count();
  constexpr std::int64_t kDayAfterLast = sys_days{year{2262} / January / 1}.time_since_epoch().count();
  // The end is exclusive, so the last nanosecond of 2261 still belongs to the span. Both bounds
  // fit 64 bits in nanoseconds, as that range ends in April 2262.
  return moment >= kFirstDay * kNanosPerDay && moment < kDayAfterLast * kNanosPerDay;
}

std::string TimeSpanText() { return "de 1678-01-01 à 2261-12-31"; }

std::int64_t RoundToMillis(UnixNanos moment) {
  std::int64_t millis = moment / kNanosPerMilli;
  std::int64_t rest = moment % kNanosPerMilli;
  if (rest < 0) {
    rest += kNanosPerMilli;
    --millis;
  }
  const std::int64_t half = kNanosPerMilli / 2;
  // Testing for != 0 also catches negative odd values, whose remainder is -1. 2,500,000 ns stays 2
  // and 3,500,000 ns becomes 4; -1,500,000 ns is floored to -2 with a rest of exactly half, and
  // stays -2.
  if (rest > half || (rest == half && millis % 2 != 0)) ++millis;
  return millis;
}

CivilTime CivilFromUnixMillis(std::int64_t millis) { return FromMillis(millis + kUnixEpochDays * kMillisPerDay); }

UnixNanos UnixNanosFromDateTime(DateTime value) {
  const double millis = std::nearbyint(value * static_cast<double>(kMillisPerDay));
  // Well inside the span of UnixNanos once scaled; this also turns away NaN.
  if (!(std::fabs(millis) < 1e16)) throw RangeError();
  // Nanoseconds reach only about 292 years either side of 1970; a date farther off raises the
  // range error here.
  return CheckedMul(static_cast<std::int64_t>(millis) - kUnixEpochDays * kMillisPerDay, kNanosPerMilli);
}

std::int64_t NanosOf(const RationalSeconds& length, std::int64_t count) {
  if (length.Denominator <= 0 || length.Denominator > kMaxDenominator) throw RangeError();
  // Multiplying before dividing leaves a single rounding for the whole count: 30 times 1/30 s is
  // exactly 1,000,000,000 ns.
  const std::int64_t total = CheckedMul(count, length.Numerator);
  // The lowest 64-bit value has no positive counterpart, so its magnitude could not be formed.
  if (total == std::numeric_limits<std::int64_t>::min()) throw RangeError();
  const std::int64_t magnitude = total < 0 ? -total : total;
  const std::int64_t seconds = magnitude / length.Denominator;
  // rest < Denominator <= 1e9, so rest * 1e9 stays below 1e18.
  const std::int64_t scaledRest = magnitude % length.Denominator * kNanosPerSecond;
  std::int64_t nanos = scaledRest / length.Denominator;
  // Rounds halves up on the magnitude, hence away from zero once the sign returns. For 2/30 s the
  // quotient is 66,666,666 with remainder 20; twice 20 reaches 30, so the result is 66,666,667.
  if (2 * (scaledRest % length.Denominator) >= length.Denominator) ++nanos;
  const std::int64_t result = CheckedAdd(CheckedMul(seconds, kNanosPerSecond), nanos);
  return total < 0 ? -result : result;
}

std::string DecimalSecondsText(const RationalSeconds& length) {
  const std::int64_t nanos = NanosOf(length);
  const std::int64_t magnitude = nanos < 0 ? -nanos : nanos;
  // The added second puts a 1 before nine digits, which keeps the leading zeros: 40,000,000
  // becomes 1040000000, then "040000000", and "04" after trimming. One digit always stays, so two
  // seconds read "2.0".
  std::string fraction = std::to_string(magnitude % kNanosPerSecond + kNanosPerSecond).substr(1);
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  // The sign is written separately because a whole part of 0 would lose it, as in "-0.5".
  std::string text = nanos < 0 ? "-" : "";
  text += std::to_string(magnitude / kNanosPerSecond);
  text += '.';
  text += fraction;
  return text;
}

std::string FormatIsoMillis(const CivilTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second, t.Millisecond);
  return text;
}

std::string FormatDate(const CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.Year, t.Month, t.Day);
  return text;
}

std::string FormatTime(const CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
  return text;
}

// Both texts of one value come from the same rounding, so a time that rounds up to midnight shows
// "00:00:00" and the new date together.
std::string FormatDate(DateTime value) { return FormatDate(DecodeDateTime(value)); }
std::string FormatTime(DateTime value) { return FormatTime(DecodeDateTime(value)); }

}  // namespace vantelor
