#pragma once

#include <optional>
#include <string>

#include "platform/date_time.h"

namespace vantelor {

// The one grammar of a length of time, for the flags, the window and the store alike: seconds as a
// decimal with "." or "," ("0.04", "2", ",5"), or a fraction of whole numbers ("1/30" for 30 frames a
// second, "1001/30000"), kept exact. Blanks around it do not count, and a text of blanks alone is no
// length (nullopt). Zero, a sign, a zero or non-whole denominator, a length finer than a nanosecond
// (a non-zero tenth decimal, a reduced denominator above 10^9) or beyond what a time stamp can carry
// raise the error "'TEXT' n'est pas une durée valide", with the text as typed.
std::optional<RationalSeconds> ParseDurationText(const std::string& text);

// A frame rate typed in frames a second, by the same grammar ("30", "29,97", "30000/1001"), as the
// exact interval between two frames. Blank or not a rate: "'TEXT' n'est pas un nombre d'images par
// seconde valide"; an interval the grammar refuses: its error.
RationalSeconds IntervalOfRateText(const std::string& text);

// The text that reads back as `length`: a decimal where one is exact ("0.04"), else "A/B".
std::string DurationText(const RationalSeconds& length);

}  // namespace vantelor
