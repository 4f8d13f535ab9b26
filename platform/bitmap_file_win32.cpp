/*
 * Opens an existing disk file, notes its size once and reads it forward through a handle the
 * object owns until destruction. Successive reads share the handle's file position, so their order
 * matters until a rewind returns to the start.
 */
#include <windows.h>

#include <algorithm>

#include "platform/bitmap_file.h"
#include "platform/errors.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

BitmapFile::BitmapFile(const std::string& path) : path_(path) {
  // Shared for reading and writing, so that a frame the camera still holds open can be read.
  const HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw BitmapError::CannotOpen(path);
  // A pipe or a device opens too but has no size to read.
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    // The destructor does not run when the constructor throws, so the handle must be closed here.
    CloseHandle(handle);
    throw BitmapError::CannotOpen(path);
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  size_ = static_cast<std::uintmax_t>(size.QuadPart);
}

BitmapFile::~BitmapFile() { CloseHandle(HandleOf(handle_)); }

std::size_t BitmapFile::Read(std::uint8_t* data, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    // ReadFile takes a 32-bit count, so a 2.5 GiB request goes as 1, 1 and 0.5 GiB.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(HandleOf(handle_), data + got, chunk, &n, nullptr)) throw BitmapError::CannotOpen(path_);
    // Success with zero bytes is the end of the file: the caller gets a short count, not an
    // exception.
    if (n == 0) break;
    got += n;
  }
  return got;
}

std::size_t BitmapFile::ReadTwo(std::uint8_t* first, std::size_t firstCount, std::uint8_t* second,
                                std::size_t secondCount) {
  const std::size_t got = Read(first, firstCount);
  // A short first part means the file ended, so second is left untouched.
  return got < firstCount ? got : got + Read(second, secondCount);
}

void BitmapFile::Rewind() {
  if (!SetFilePointerEx(HandleOf(handle_), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) throw BitmapError::CannotOpen(path_);
}

}  // namespace vantelor
