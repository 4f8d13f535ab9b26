#include "formats/fits_time_cards.h"

#include "platform/errors.h"

namespace vantelor {
namespace {

std::string IsoMillis(UnixNanos moment) { return FormatIsoMillis(CivilFromUnixMillis(RoundToMillis(moment))); }

}  // namespace

FitsCard PreciseDateObsCard(UnixNanos start) {
  return FitsCard::TextValue("DATE-OBS", IsoMillis(start), "start of observation, UTC");
}

std::vector<FitsCard> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure) {
  std::vector<FitsCard> cards{FitsCard::TextValue("TIMESYS", "UTC", "time scale of the dates")};
  if (exposure) {
    UnixNanos end = 0;
    if (__builtin_add_overflow(start, NanosOf(*exposure), &end)) throw RangeError();
    cards.push_back(FitsCard::RealValue("EXPTIME", DecimalSecondsText(*exposure), "[s] exposure time"));
    cards.push_back(FitsCard::TextValue("DATE-END", IsoMillis(end), "end of observation, UTC"));
  }
  cards.push_back(FitsCard::TextValue("BUNIT", "adu", "camera counts"));
  return cards;
}

}  // namespace vantelor
