// Placeholder until the BMP decoder lands.
#include "platform/bitmap.h"
#include "platform/errors.h"

namespace vantelor {
Colour Bitmap::PixelColour(std::int32_t, std::int32_t) const { return {}; }
// Throws for every path before changing anything, so the picture keeps its contents.
void Bitmap::LoadFromFile(const std::string& path) { throw BitmapError::CannotOpen(path); }
void Bitmap::LoadFromMemory(std::span<const std::uint8_t>) { throw BitmapError::NotValid(); }
void Bitmap::ConvertTo8Bit() {}
void Bitmap::ConvertTo32Bit() {}
const std::vector<PaletteEntry>& GreyCameraPalette() {
  // Built on the first call and shared by later ones, so the returned reference stays valid until
  // program exit.
  static const std::vector<PaletteEntry> palette(256);
  return palette;
}
std::uint8_t NearestGreyIndex(Colour) { return 0; }
}  // namespace vantelor
