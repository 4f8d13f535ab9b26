#pragma once

#include <cstddef>
#include <functional>

namespace vantelor::testing {

// The largest single request to operator new while `body` runs on this thread (0 when there is none).
// The test executable replaces the global operator new and delete to see them; they go to malloc and free.
std::size_t LargestAllocationDuring(const std::function<void()>& body);

}  // namespace vantelor::testing
