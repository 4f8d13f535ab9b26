#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace vantelor {

// The FITS time cards of precise time, each in "value / comment" form with the value in fixed format.

// DATE-OBS to the millisecond: 'yyyy-mm-ddThh:mm:ss.sss', the moment rounded to the nearest millisecond.
std::string PreciseDateObsCard(UnixNanos start);

// The cards that follow the header's own: TIMESYS = 'UTC'; with an exposure, EXPTIME in seconds and
// DATE-END; then BUNIT = 'adu'. DATE-END is DATE-OBS as written (to the millisecond) plus EXPTIME as
// written, rounded to the millisecond (halves to the even value), so that a reader who adds the two
// finds it.
std::vector<std::string> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure);

}  // namespace vantelor
