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
// DATE-END; BUNIT = 'adu'; then the FITS 4.0 names: DATE-BEG (DATE-OBS again), with an exposure DATE-AVG
// (its middle, to the microsecond), MJD-OBS, with an exposure MJD-AVG and XPOSURE (EXPTIME again).
// Every time is DATE-OBS as written (to the millisecond) plus EXPTIME as written, rounded on its way
// into its card: DATE-END to the millisecond, DATE-AVG to the microsecond, halves to the even value,
// the MJDs with twelve decimals. No date carries a zone letter.
std::vector<FitsCard> PreciseTimeCards(UnixNanos start, const std::optional<RationalSeconds>& exposure);

}  // namespace vantelor
