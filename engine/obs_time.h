#pragma once

#include <cstdint>
#include <string>

#include "engine/conversion_options.h"

namespace vantelor {

struct ObsTexts {
  std::string DateText;  // "yyyy-mm-dd"
  std::string TimeText;  // "hh:mm:ss"
  friend bool operator==(const ObsTexts&, const ObsTexts&) = default;
};

// The observation moment in UT: the hand-entered date and time, or the frame file's last-write time.
DateTime ObsTime(const ConversionOptions& options, std::int64_t fileLastWriteSeconds);
ObsTexts ObsTextsFor(DateTime obsTime);

}  // namespace vantelor
