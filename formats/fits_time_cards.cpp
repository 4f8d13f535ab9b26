#include "formats/fits_time_cards.h"

#include <string_view>

#include "formats/fits_header.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// The comment's slash stands in column 32 behind a short value, as behind a number, else a blank after it.
std::string WithComment(std::string card, std::string_view comment) {
  if (card.size() < 30) card.resize(30, ' ');
  card += " / ";
  card += comment;
  return card;
}

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw RangeError();
  return sum;
}

std::string IsoMillis(std::int64_t millis) { return FormatIsoMillis(CivilFromUnixMillis(millis)); }

// "KEYWORD =" and the real value right-justified so that it ends in column 30.
std::string RealCard(std::string_view keyword, const std::string& value) {
  std::string card(keyword.substr(0, 8));
  card.resize(8, ' ');
  card += "= ";
  if (value.size() < 20) card.append(20 - value.size(), ' ');
  return card + value;
}

}  // namespace

std::string PreciseDateObsCard(UnixNanos start) {
  return WithComment(TextCard("DATE-OBS", IsoMillis(RoundToMillis(start))), "start of observation, UTC");
}

std::vector<std::string> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure) {
  // Every later time is worked out from DATE-OBS and EXPTIME as written, so that a reader who adds
  // them finds the other cards' values.
  const std::int64_t dateObsMillis = RoundToMillis(start);
  UnixNanos dateObs = 0;
  if (__builtin_mul_overflow(dateObsMillis, kNanosPerMilli, &dateObs)) throw RangeError();
  const std::int64_t exposureNanos = exposure ? NanosOf(*exposure) : 0;
  const std::string exposureText = exposure ? DecimalSecondsText(*exposure) : std::string();
  std::vector<std::string> cards{WithComment(TextCard("TIMESYS", "UTC"), "time scale of the dates")};
  if (exposure) {
    const UnixNanos end = CheckedAdd(dateObs, exposureNanos);
    cards.push_back(WithComment(RealCard("EXPTIME", exposureText), "[s] exposure time"));
    cards.push_back(WithComment(TextCard("DATE-END", IsoMillis(RoundToMillis(end))), "end of observation, UTC"));
  }
  cards.push_back(WithComment(TextCard("BUNIT", "adu"), "camera counts"));
  return cards;
}

}  // namespace vantelor
