/*
 * Gathers small writes into one buffer and passes them to the file in large pieces. Finish must
 * come last: it writes the remainder and moves the file out.
 */
#include "formats/buffered_output.h"

#include <algorithm>
#include <cstring>

namespace vantelor {

BufferedOutput::BufferedOutput(std::string path, std::size_t capacity)
    : file_(std::move(path)), buffer_(new std::uint8_t[capacity]), capacity_(capacity) {}

void BufferedOutput::Put(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), capacity_ - fill_);
    std::memcpy(buffer_.get() + fill_, bytes.data(), n);
    fill_ += n;
    bytes = bytes.subspan(n);
    // Flushed as soon as it is full, so each turn of the loop finds room. With 536 bytes free,
    // 1000 bytes go in as 536, a flush, then 464.
    if (fill_ == capacity_) Flush();
  }
}

void BufferedOutput::PutZeros(std::size_t count) {
  while (count > 0) {
    const std::size_t n = std::min(count, capacity_ - fill_);
    std::memset(buffer_.get() + fill_, 0, n);
    fill_ += n;
    count -= n;
    if (fill_ == capacity_) Flush();
  }
}

void BufferedOutput::Flush() {
  if (fill_ > 0) file_.Write({buffer_.get(), fill_});
  fill_ = 0;
}

OutputFile BufferedOutput::Finish() {
  Flush();
  return std::move(file_);
}

}  // namespace vantelor
