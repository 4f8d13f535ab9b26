#pragma once

namespace vantelor {

// The processors this process may run on (its affinity mask), at least 1.
int ProcessorsAvailable();

}  // namespace vantelor
