#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace vantelor {
namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;
// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 25'569;

std::int64_t DaysFromCivil(int y, int m, int d) {
  const std::chrono::sys_days days = std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} /
                                     std::chrono::day{static_cast<unsigned>(d)};
  return days.time_since_epoch().count() + kUnixEpochDays;
}

CivilTime FromMillis(std::int64_t millis) {
  std::int64_t days = millis / kMillisPerDay;
  std::int64_t rest = millis % kMillisPerDay;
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
  return FromMillis(static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(kMillisPerDay))));
}

DateTime FromUnixSeconds(std::int64_t seconds) {
  return static_cast<double>(kUnixEpochDays) + static_cast<double>(seconds) / 86'400.0;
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

std::string FormatDate(DateTime value) { return FormatDate(DecodeDateTime(value)); }
std::string FormatTime(DateTime value) { return FormatTime(DecodeDateTime(value)); }

}  // namespace vantelor
