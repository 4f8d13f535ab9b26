#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <memory>

#include "platform/byte_file.h"

namespace vantelor {

// Buffer sizes of whole units near 64 KiB: 22 FITS blocks; 32768 PIC samples of two bytes.
constexpr std::size_t kFitsBufferSize = 22 * 2880;
constexpr std::size_t kPicBufferSize = 65536;

// An output file written through one fixed buffer: bytes are gathered and written whenever the buffer
// is full, so a file costs a few large writes whatever its size, and memory stays fixed.
class BufferedOutput {
 public:
  BufferedOutput(std::string path, std::size_t capacity);

  void Put(std::span<const std::uint8_t> bytes);
  // `count` zero bytes.
  void PutZeros(std::size_t count);
  // Writes what is left and hands over the complete, uncommitted file.
  OutputFile Finish();

 private:
  void Flush();

  OutputFile file_;
  // Left uninitialised: only the bytes put into it are ever written.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_;
  std::size_t fill_ = 0;
};

}  // namespace vantelor
