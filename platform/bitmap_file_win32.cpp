#include <windows.h>

#include "platform/bitmap_file.h"
#include "platform/errors.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { CloseHandle(handle_); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

void ReadBitmapFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Shared for reading and writing, so that a frame the camera still holds open can be read.
  const HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw BitmapError::CannotOpen(path);
  const FileHandle file(handle);
  // A pipe or a device opens too but has no size to read.
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) throw BitmapError::CannotOpen(path);
  if (static_cast<std::uintmax_t>(size.QuadPart) > kMaxBitmapFileSize) throw BitmapError::NotValid();

  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD n = 0;
    if (!ReadFile(handle, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr)) {
      throw BitmapError::CannotOpen(path);
    }
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
}

}  // namespace vantelor
