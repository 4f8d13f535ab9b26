#pragma once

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
// platform at its finest step (std::filesystem keeps only whole seconds on Windows).
void SetLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds, std::int64_t nanoseconds = 0);

}  // namespace vantelor::testing
