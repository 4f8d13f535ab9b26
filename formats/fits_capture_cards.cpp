/*
 * Turns the entries present in a capture log into FITS cards, in a fixed order, and skips absent
 * ones.
 */
#include "formats/fits_capture_cards.h"

namespace vantelor {

std::vector<FitsCard> CaptureLogCards(const CaptureLog& log, bool exposureCardTaken) {
  std::vector<FitsCard> cards;
  // Skipped when the header already has its exposure card, so the keyword does not appear twice.
  if (log.Exposure && !exposureCardTaken) {
    cards.push_back(FitsCard::RealValue("EXPTIME", DecimalSecondsText(*log.Exposure), "[s] exposure time"));
  }
  if (!log.Gain.empty()) cards.push_back(FitsCard::RealValue("GAIN", log.Gain, "camera gain setting"));
  if (!log.Filter.empty()) cards.push_back(FitsCard::TextValue("FILTER", log.Filter, "filter"));
  // The log holds one factor, written for both axes.
  if (log.Binning) {
    cards.push_back(FitsCard::IntegerValue("XBINNING", *log.Binning, "binning factor in x"));
    cards.push_back(FitsCard::IntegerValue("YBINNING", *log.Binning, "binning factor in y"));
  }
  return cards;
}

}  // namespace vantelor
