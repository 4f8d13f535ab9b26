#include "engine/capture_timed_source.h"

#include <limits>

#include "platform/errors.h"

namespace vantelor {

UnixNanos CaptureTimedSource::RecordedTime(int k) const {
  // Worked out from the index, in a width no product can pass.
  const std::int64_t steps = span_.Frames > 1 ? span_.Frames - 1 : 1;
  const __int128 offset = static_cast<__int128>(span_.End - span_.Start) * k;
  const __int128 rounded = (offset >= 0 ? offset + steps / 2 : offset - steps / 2) / steps;
  const __int128 moment = static_cast<__int128>(span_.Start) + rounded;
  if (moment > std::numeric_limits<UnixNanos>::max() || moment < std::numeric_limits<UnixNanos>::min()) {
    throw RangeError();
  }
  return static_cast<UnixNanos>(moment);
}

}  // namespace vantelor
