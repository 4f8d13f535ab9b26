#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace vantelor {

// The preview as the window paints it: the frame sampled down to the preview's size, one source pixel
// per preview pixel, rows from the top, each pixel 0xRRGGBB. Small and plain, so that the run's thread
// can make it and hand it to the window's thread.
struct PreviewPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// Grey where the frame is empty.
PreviewPicture SamplePreview(const Bitmap& frame, int width, int height);

inline constexpr std::uint32_t kPreviewGrey = 0x808080;

}  // namespace vantelor
