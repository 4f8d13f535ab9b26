// Windows has no per-process file-size limit to stand in for a full disk: tests that need one are
// marked POSIX only and never get here.
#include <stdexcept>

#include "tests/support/size_limit.h"

namespace vantelor::testing {

std::string ErrorUnderFileSizeLimit(std::uint64_t, const std::function<void()>&) {
  throw std::logic_error("a file-size limit exists on POSIX only");
}

}  // namespace vantelor::testing
