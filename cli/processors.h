#pragma once

#include <cstdint>

namespace vantelor {

// The processors this process may run on (its affinity mask), at least 1.
int ProcessorsAvailable();

// The machine's physical memory in bytes; 0 when the system does not say.
std::int64_t PhysicalMemoryBytes();

}  // namespace vantelor
