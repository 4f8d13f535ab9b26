#pragma once

#include <optional>
#include <string>

#include "platform/date_time.h"

namespace vantelor {

// A length of time typed in seconds: a decimal with "." or "," ("0.04", "2", ",5"), or a fraction of
// whole numbers ("1/30" for 30 frames per second, "1001/30000"). Blanks around it do not count, and a
// text of blanks alone is no length (nullopt). Decimals finer than a nanosecond are rounded to it.
// Anything else, a negative length, a zero denominator, or a length beyond what a time stamp can
// carry raises the error "'TEXT' n'est pas une durée valide", with the text as typed.
std::optional<RationalSeconds> ParseDurationText(const std::string& text);

}  // namespace vantelor
