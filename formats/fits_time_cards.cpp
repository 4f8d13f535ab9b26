#include "formats/fits_time_cards.h"

#include <cstdio>
#include <string_view>

#include "platform/errors.h"

namespace vantelor {
namespace {

// Days from 1858-11-17, the zero of the Modified Julian Date, to 1970-01-01.
constexpr std::int64_t kMjdAtUnixEpoch = 40'587;
constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// `moment` to the nearest multiple of `unit` nanoseconds, halves to the even multiple.
std::int64_t RoundToUnit(std::int64_t moment, std::int64_t unit) {
  const std::int64_t whole = FloorDiv(moment, unit);
  const std::int64_t rest = moment - whole * unit;
  if (2 * rest > unit || (2 * rest == unit && whole % 2 != 0)) return whole + 1;
  return whole;
}

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw RangeError();
  return sum;
}

std::string IsoMillis(std::int64_t millis) { return FormatIsoMillis(CivilFromUnixMillis(millis)); }

// 'yyyy-mm-ddThh:mm:ss.ssssss' of a moment given in whole microseconds.
std::string IsoMicros(std::int64_t micros) {
  const std::int64_t millis = FloorDiv(micros, 1000);
  char rest[8];
  std::snprintf(rest, sizeof rest, "%03d", static_cast<int>(micros - millis * 1000));
  return IsoMillis(millis) + rest;
}

// The Modified Julian Date of a moment with twelve decimals (86.4 ns, finer than the microsecond),
// from whole numbers so that no binary fraction creeps in.
std::string MjdText(UnixNanos moment) {
  std::int64_t days = FloorDiv(moment, kNanosPerDay);
  const std::int64_t nanosOfDay = moment - days * kNanosPerDay;
  // nanosOfDay / kNanosPerDay in units of 10^-12 day: nanosOfDay * 10 / 864, rounded to the nearest.
  std::int64_t fraction = (nanosOfDay * 10 + 432) / 864;
  if (fraction == 1'000'000'000'000) {
    ++days;
    fraction = 0;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%012lld", static_cast<long long>(days + kMjdAtUnixEpoch),
                static_cast<long long>(fraction));
  return text;
}


}  // namespace

FitsCard PreciseDateObsCard(UnixNanos start) {
  return FitsCard::TextValue("DATE-OBS", IsoMillis(RoundToMillis(start)), "start of observation, UTC");
}

std::vector<FitsCard> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure) {
  // Every later time is worked out from DATE-OBS and EXPTIME as written, so that a reader who adds
  // them finds the other cards' values.
  const std::int64_t dateObsMillis = RoundToMillis(start);
  UnixNanos dateObs = 0;
  if (__builtin_mul_overflow(dateObsMillis, kNanosPerMilli, &dateObs)) throw RangeError();
  const std::int64_t exposureNanos = exposure ? NanosOf(*exposure) : 0;
  const std::string exposureText = exposure ? DecimalSecondsText(*exposure) : std::string();
  std::vector<FitsCard> cards{FitsCard::TextValue("TIMESYS", "UTC", "time scale of the dates")};
  if (exposure) {
    const UnixNanos end = CheckedAdd(dateObs, exposureNanos);
    cards.push_back(FitsCard::RealValue("EXPTIME", exposureText, "[s] exposure time"));
    cards.push_back(FitsCard::TextValue("DATE-END", IsoMillis(RoundToMillis(end)), "end of observation, UTC"));
  }
  cards.push_back(FitsCard::TextValue("BUNIT", "adu", "camera counts"));
  cards.push_back(FitsCard::TextValue("DATE-BEG", IsoMillis(dateObsMillis), "start of exposure, UTC"));
  const std::int64_t middleMicros = RoundToUnit(CheckedAdd(dateObs, exposureNanos / 2), 1000);
  if (exposure) {
    cards.push_back(FitsCard::TextValue("DATE-AVG", IsoMicros(middleMicros), "middle of exposure, UTC"));
  }
  cards.push_back(FitsCard::RealValue("MJD-OBS", MjdText(dateObs), "[d] MJD of DATE-OBS"));
  if (exposure) {
    UnixNanos middle = 0;
    if (__builtin_mul_overflow(middleMicros, std::int64_t{1000}, &middle)) throw RangeError();
    cards.push_back(FitsCard::RealValue("MJD-AVG", MjdText(middle), "[d] MJD of DATE-AVG"));
    cards.push_back(FitsCard::RealValue("XPOSURE", exposureText, "[s] exposure time"));
  }
  return cards;
}

}  // namespace vantelor
