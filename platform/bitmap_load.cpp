// Loading a Bitmap from a BMP file or from bytes in memory.
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bmp_decoder.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// Larger than any picture the decoder accepts (1 GiB of pixels) with room for its headers.
constexpr std::uintmax_t MaxFileSize = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 20);

}  // namespace

void Bitmap::LoadFromMemory(std::span<const std::uint8_t> bytes) {
  // Decoded aside and moved in, so a refused file leaves the picture as it was.
  *this = DecodeBmp(bytes);
}

void Bitmap::LoadFromFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path file(path);
  // A folder or a device opens on POSIX but has no size to read.
  if (!std::filesystem::is_regular_file(file, ec)) throw BitmapError::CannotOpen(path);
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) throw BitmapError::CannotOpen(path);
  if (size > MaxFileSize) throw BitmapError::NotValid();

  std::ifstream in(file, std::ios::binary);
  if (!in) throw BitmapError::CannotOpen(path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw BitmapError::CannotOpen(path);
  // A file that shrank since its size was taken is decoded as what could be read.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  LoadFromMemory(bytes);
}

}  // namespace vantelor
