#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantelor {

// A regular file open for reads at given offsets, which threads may make at once: the system side of
// SerFile. Handles are ints, -1 for none (a Windows handle fits in 32 bits).
struct PositionalFile {
  int Handle = -1;
  std::int64_t Size = 0;
  std::int64_t ModifiedUnixNanos = 0;  // the last-write time at the file system's precision
};

// Opens `path`; false when it cannot be opened or is not a regular file.
bool OpenPositionalFile(const std::string& path, PositionalFile& file);
void ClosePositionalFile(int handle);
// Reads up to `count` bytes at `offset`: how many came, 0 at the end of the file. Throws IoError.
std::size_t ReadAtOffset(int handle, std::uint64_t offset, void* into, std::size_t count);

}  // namespace vantelor
