#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/utf8_path.h"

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
// The same for a path held as UTF-8 text, as the run's options and the test folders hold it.
inline void SetLastWriteTimeUtf8(std::string_view file, std::int64_t unixSeconds, std::int64_t nanoseconds = 0) {
  SetLastWriteTime(PathFromUtf8(file), unixSeconds, nanoseconds);
}

// The last-write time the engine tests give their frames and films: 2001-03-04 21:05:12 UTC.
inline constexpr std::int64_t kFilmFileTime = 983739912;

}  // namespace vantelor::testing
