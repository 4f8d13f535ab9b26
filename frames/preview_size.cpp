#include "frames/preview_size.h"

#include <cmath>

namespace vantelor {

PreviewSize PreviewSizeFor(int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return {};
  // The ratio is held in single precision, so an exact 4:3 frame lies just above 4/3.
  const float ratio = static_cast<float>(static_cast<double>(frameWidth) / frameHeight);
  const double r = ratio;
  if (r < 4.0 / 3.0) return {static_cast<int>(std::nearbyint(240.0 * r)), 240};
  return {320, static_cast<int>(std::nearbyint(320.0 / r))};
}

}  // namespace vantelor
