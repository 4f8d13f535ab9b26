#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace vantelor::testing {

// The finest step of a file time: Windows keeps 100 ns, POSIX file systems a nanosecond.
#ifdef _WIN32
inline constexpr std::int64_t kFileTimeStepNanos = 100;
#else
inline constexpr std::int64_t kFileTimeStepNanos = 1;
#endif

// Sets a file's last-write time to `unixSeconds` since 1970-01-01 UTC plus `nanoseconds`, on every
// platform (Windows keeps it to 100 ns).
inline void SetLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds, std::int64_t nanoseconds = 0) {
  const auto time = std::chrono::sys_time<std::chrono::nanoseconds>{std::chrono::seconds{unixSeconds}} +
                    std::chrono::nanoseconds{nanoseconds};
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(time));
}

}  // namespace vantelor::testing
