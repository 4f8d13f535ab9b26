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

std::string IsoMillis(UnixNanos moment) { return FormatIsoMillis(CivilFromUnixMillis(RoundToMillis(moment))); }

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
  return WithComment(TextCard("DATE-OBS", IsoMillis(start)), "start of observation, UTC");
}

std::vector<std::string> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure) {
  std::vector<std::string> cards{WithComment(TextCard("TIMESYS", "UTC"), "time scale of the dates")};
  if (exposure) {
    UnixNanos end = 0;
    if (__builtin_add_overflow(start, NanosOf(*exposure), &end)) throw RangeError();
    cards.push_back(WithComment(RealCard("EXPTIME", DecimalSecondsText(*exposure)), "[s] exposure time"));
    cards.push_back(WithComment(TextCard("DATE-END", IsoMillis(end)), "end of observation, UTC"));
  }
  cards.push_back(WithComment(TextCard("BUNIT", "adu"), "camera counts"));
  return cards;
}

}  // namespace vantelor
