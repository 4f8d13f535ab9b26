/*
 * Converts Unix time to FILETIME ticks and sets it through a handle opened for attributes only.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/support/file_times.h"

namespace vantelor::testing {

void SetLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds, std::int64_t nanoseconds) {
  constexpr std::int64_t kTicksAt1970 = 116'444'736'000'000'000;
  // A FILETIME counts 100 ns ticks from 1601: 1 second and 250 ns add 10,000,002 ticks to the 1970
  // offset, dropping the last 50 ns.
  const auto ticks = static_cast<std::uint64_t>(kTicksAt1970 + unixSeconds * 10'000'000 + nanoseconds / 100);
  const FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  // Backup semantics let a folder be opened too.
  const HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool set = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &time);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!set) throw std::runtime_error("cannot set the time of a file");
}

}  // namespace vantelor::testing
