/*
 * Reduces a frame to a small array of packed colours by taking the nearest source pixel up and
 * left, without averaging.
 */
#include "ui/model/preview_picture.h"

namespace vantelor {

PreviewPicture SamplePreview(const Bitmap& frame, int width, int height) {
  PreviewPicture picture;
  // A negative size becomes 0 before the casts below, which would otherwise turn it into a huge
  // count.
  picture.Width = width > 0 ? width : 0;
  picture.Height = height > 0 ? height : 0;
  picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height), kPreviewGrey);
  if (frame.Empty()) return picture;
  for (int y = 0; y < picture.Height; ++y) {
    // The product is taken in 64 bits so that it cannot overflow; 480 rows shown in 120 map row
    // 119 to 476, always inside the frame.
    const auto sourceY = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * frame.Height() / picture.Height);
    for (int x = 0; x < picture.Width; ++x) {
      const auto sourceX = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * frame.Width() / picture.Width);
      const Colour c = frame.PixelColour(sourceX, sourceY);
      picture.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) + static_cast<std::size_t>(x)] =
          (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | std::uint32_t{c.Blue};
    }
  }
  return picture;
}

}  // namespace vantelor
