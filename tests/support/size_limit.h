#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantelor::testing {

// Runs `body` in a forked child whose files may not grow beyond `limit` bytes (SIGXFSZ ignored, so a
// write past the limit fails as on a full disk). Returns the message of what it threw, "no error" when it
// threw nothing, or "child failed" when the child could not report.
std::string ErrorUnderFileSizeLimit(std::uint64_t limit, const std::function<void()>& body);

}  // namespace vantelor::testing
