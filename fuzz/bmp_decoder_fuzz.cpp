// Any byte string handed to the BMP decoder either loads or is refused with the bitmap error.
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantelor::Bitmap bitmap;
  try {
    bitmap.LoadFromMemory({data, size});
  } catch (const vantelor::BitmapError&) {
    return 0;
  }
  // A picture that loads must be readable everywhere and convertible.
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) (void)bitmap.PixelColour(bitmap.Width() - 1, y);
  vantelor::Bitmap copy = bitmap;
  copy.ConvertTo8Bit();
  bitmap.ConvertTo32Bit();
  return 0;
}
