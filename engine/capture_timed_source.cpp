#include "engine/capture_timed_source.h"

#include <cstdint>

#include "platform/errors.h"

namespace vantelor {

UnixNanos CaptureTimedSource::RecordedTime(int k) const {
  // start + k x (end - start) / (frames - 1), rounded half away from zero, exactly: the quotient and the
  // remainder apart, so that no product leaves 64 bits (32-bit builds have no wider integer).
  const std::int64_t steps = span_.Frames > 1 ? span_.Frames - 1 : 1;
  std::int64_t length = 0;
  if (__builtin_sub_overflow(span_.End, span_.Start, &length)) throw RangeError();
  const std::int64_t whole = length / steps;
  const std::int64_t rest = (length % steps) * k;  // |rest| < steps x k < 2^62
  std::int64_t offset = 0;
  if (__builtin_mul_overflow(whole, static_cast<std::int64_t>(k), &offset) ||
      __builtin_add_overflow(offset, (rest >= 0 ? rest + steps / 2 : rest - steps / 2) / steps, &offset)) {
    throw RangeError();
  }
  UnixNanos moment = 0;
  if (__builtin_add_overflow(span_.Start, offset, &moment)) throw RangeError();
  return moment;
}

}  // namespace vantelor
