#pragma once

#include <vector>

#include "formats/fits_header.h"
#include "platform/capture_log.h"

namespace vantelor {

// The cards a film's capture log adds after a FITS header's own: EXPTIME in seconds (unless
// `exposureCardTaken`: the precise time cards carry it), GAIN, FILTER, XBINNING and YBINNING, for what
// the log holds.
std::vector<FitsCard> CaptureLogCards(const CaptureLog& log, bool exposureCardTaken);

}  // namespace vantelor
