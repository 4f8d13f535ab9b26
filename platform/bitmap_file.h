#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantelor {

// A BMP file open for reading, in binary, with its size taken once at the open. Anything but a regular
// file, or a file that cannot be opened or read, raises BitmapError::CannotOpen.
class BitmapFile {
 public:
  explicit BitmapFile(const std::string& path);
  ~BitmapFile();
  BitmapFile(const BitmapFile&) = delete;
  BitmapFile& operator=(const BitmapFile&) = delete;

  std::uintmax_t Size() const { return size_; }
  // Reads up to `count` bytes at the current position; fewer only at the end of the file.
  std::size_t Read(std::uint8_t* data, std::size_t count);
  // Reads `firstCount` bytes into `first` then `secondCount` into `second`, in one system call where the
  // system has one; the bytes read in all, fewer only at the end of the file.
  std::size_t ReadTwo(std::uint8_t* first, std::size_t firstCount, std::uint8_t* second, std::size_t secondCount);
  // Goes back to the start of the file.
  void Rewind();

 private:
  std::string path_;
  std::intptr_t handle_ = -1;
  std::uintmax_t size_ = 0;
};

}  // namespace vantelor
