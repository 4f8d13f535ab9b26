/*
 * Changes only the last-write time, raising an error if the system refuses.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

#include "tests/support/file_times.h"

namespace vantelor::testing {

void SetLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds, std::int64_t nanoseconds) {
  // UTIME_OMIT leaves the access time alone; `nanoseconds` has to lie within 0 to 999,999,999.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(unixSeconds), static_cast<long>(nanoseconds)}};
  if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the time of " + file.string());
}

}  // namespace vantelor::testing
