#pragma once
// Tests that cannot mean anything on Windows (a file-size limit standing in for a full disk, POSIX
// permissions, FIFOs, signals, a pseudo-terminal, outside tools of the build machine) start with
//   VANTELOR_POSIX_ONLY("why");
// and are skipped there with that reason; everywhere else the line does nothing. The test's body must
// still compile on Windows: reach POSIX calls through tests/support, not directly.

#include <gtest/gtest.h>

namespace vantelor::testing {

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

}  // namespace vantelor::testing

#define VANTELOR_POSIX_ONLY(why)                                        \
  do {                                                                  \
    if (::vantelor::testing::kOnWindows) GTEST_SKIP() << "POSIX only: " << (why); \
  } while (0)
