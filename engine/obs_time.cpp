#include "engine/obs_time.h"

#include <cmath>

namespace vantelor {

DateTime ObsTime(const ConversionOptions& options, std::int64_t fileLastWriteSeconds) {
  if (options.ManualObsTime) {
    return std::trunc(options.ManualDate) + (options.ManualTime - std::trunc(options.ManualTime));
  }
  // The file's own UT time, to the second: no local-time round trip, no two-second rounding.
  return FromUnixSeconds(fileLastWriteSeconds);
}

ObsTexts ObsTextsFor(DateTime obsTime) { return {FormatDate(obsTime), FormatTime(obsTime)}; }

}  // namespace vantelor
