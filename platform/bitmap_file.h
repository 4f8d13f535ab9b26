#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantelor {

// Larger than any picture the decoder accepts (1 GiB of pixels) with room for its headers.
constexpr std::uintmax_t kMaxBitmapFileSize = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 20);

// The whole of a BMP file into `bytes`, with one open and one size query, in binary. A file that
// shrank since its size was taken gives what could be read. Anything but a regular file, or a file
// that cannot be opened or read, raises BitmapError::CannotOpen; a file larger than any picture,
// BitmapError::NotValid.
void ReadBitmapFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace vantelor
