/*
 * The Windows side of positional reads: it opens disk files, carries their handles as ints, and
 * reads at an offset given with each call. The file record is filled only once all checks have
 * passed.
 */
#include <windows.h>

#include <algorithm>

#include "platform/date_time.h"
#include "platform/errors.h"
#include "platform/positional_file.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

// Widening through the signed type extends the sign, so an int made from a handle turns back into
// the same handle.
HANDLE AsHandle(int handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }

}  // namespace

bool OpenPositionalFile(const std::string& path, PositionalFile& file) {
  const HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return false;
  }
  file.Handle = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  file.Size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  const auto ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                               info.ftLastWriteTime.dwLowDateTime);
  file.ModifiedUnixNanos = UnixNanosFromWindowsTicks(ticks);
  return true;
}

void ClosePositionalFile(int handle) {
  if (handle != -1) CloseHandle(AsHandle(handle));
}

std::size_t ReadAtOffset(int handle, std::uint64_t offset, void* into, std::size_t count) {
  // The offset travels in two 32-bit halves with the request itself, so no separate seek has to be
  // kept in step between threads.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  // ReadFile counts in 32 bits, so one call reads 1 GiB at most; a larger request comes back
  // short.
  const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (ReadFile(AsHandle(handle), into, chunk, &got, &at)) return got;
  const DWORD error = GetLastError();
  // With an explicit offset, a read starting at or past the end fails with this error instead of
  // returning zero bytes.
  if (error == ERROR_HANDLE_EOF) return 0;
  throw IoError(IoCodeForWin32(error));
}

}  // namespace vantelor
