#include "formats/fits_capture_cards.h"

#include <string_view>

#include "formats/fits_header.h"

namespace vantelor {
namespace {

// The comment's slash in column 32 behind a short value, as the precise time cards have it.
std::string WithComment(std::string card, std::string_view comment) {
  if (card.size() < 30) card.resize(30, ' ');
  card += " / ";
  card += comment;
  return card;
}

// "KEYWORD =" and a number's text right-justified so that it ends in column 30.
std::string NumberCard(std::string_view keyword, const std::string& number) {
  std::string card(keyword.substr(0, 8));
  card.resize(8, ' ');
  card += "= ";
  if (number.size() < 20) card.append(20 - number.size(), ' ');
  return card + number;
}

}  // namespace

std::vector<std::string> CaptureLogCards(const CaptureLog& log, bool exposureCardTaken) {
  std::vector<std::string> cards;
  if (log.Exposure && !exposureCardTaken) {
    cards.push_back(WithComment(NumberCard("EXPTIME", DecimalSecondsText(*log.Exposure)), "[s] exposure time"));
  }
  if (!log.Gain.empty()) cards.push_back(WithComment(NumberCard("GAIN", log.Gain), "camera gain setting"));
  if (!log.Filter.empty()) cards.push_back(WithComment(TextCard("FILTER", log.Filter), "filter"));
  if (log.Binning) {
    cards.push_back(WithComment(IntegerCard("XBINNING", *log.Binning), "binning factor in x"));
    cards.push_back(WithComment(IntegerCard("YBINNING", *log.Binning), "binning factor in y"));
  }
  return cards;
}

}  // namespace vantelor
