#pragma once

#include <string>
#include <vector>

#include "platform/capture_log.h"

namespace vantelor {

// The cards a film's capture log adds after a FITS header's own, each in "value / comment" form:
// EXPTIME in seconds (unless `exposureCardTaken`: the precise time cards carry it), GAIN, FILTER,
// XBINNING and YBINNING, for what the log holds.
std::vector<std::string> CaptureLogCards(const CaptureLog& log, bool exposureCardTaken);

}  // namespace vantelor
