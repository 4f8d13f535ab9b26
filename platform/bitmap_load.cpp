// Loading a Bitmap from a BMP file or from bytes in memory.
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bitmap_file.h"
#include "platform/bmp_decoder.h"

namespace vantelor {

void Bitmap::LoadFromMemory(std::span<const std::uint8_t> bytes) {
  // Decoded aside and moved in, so a refused file leaves the picture as it was.
  *this = DecodeBmp(bytes);
}

void Bitmap::LoadFromFile(const std::string& path) {
  BitmapLoadBuffers buffers;
  LoadFromFile(path, buffers);
}

void Bitmap::LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers) {
  ReadBitmapFile(path, buffers.File);
  // Decoded aside and swapped in, so a refused file leaves the picture as it was; the picture swapped
  // out lends its storage to the next load.
  DecodeBmpInto(buffers.File, buffers.Spare);
  std::swap(*this, buffers.Spare);
}

}  // namespace vantelor
