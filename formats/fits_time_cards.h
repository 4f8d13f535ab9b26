#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/fits_header.h"
#include "platform/date_time.h"

namespace vantelor {

// The FITS time cards of precise time, each with a value in fixed format and a comment.

// DATE-OBS to the millisecond: 'yyyy-mm-ddThh:mm:ss.sss', the moment rounded to the nearest millisecond.
FitsCard PreciseDateObsCard(UnixNanos start);

// The cards that follow the header's own: TIMESYS = 'UTC'; with an exposure, EXPTIME in seconds and
// DATE-END = start + exposure to the millisecond; then BUNIT = 'adu'.
std::vector<FitsCard> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure);

}  // namespace vantelor
