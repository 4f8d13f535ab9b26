// The machine's clocks on Windows, with their milliseconds.
#include <windows.h>

#include "platform/date_time.h"

namespace vantelor {
namespace {

// Turns a Windows SYSTEMTIME, read by LocalNow or UtcNow in a single system call, into a
// CivilTime. Years and months need no offset here, unlike those of a C tm.
CivilTime FromSystemTime(const SYSTEMTIME& time) {
  CivilTime t;
  t.Year = time.wYear;
  t.Month = time.wMonth;
  t.Day = time.wDay;
  t.Hour = time.wHour;
  t.Minute = time.wMinute;
  t.Second = time.wSecond;
  t.Millisecond = time.wMilliseconds;
  return t;
}

}  // namespace

CivilTime LocalNow() {
  SYSTEMTIME time{};
  GetLocalTime(&time);
  return FromSystemTime(time);
}

CivilTime UtcNow() {
  SYSTEMTIME time{};
  GetSystemTime(&time);
  return FromSystemTime(time);
}

}  // namespace vantelor
