#include "cli/allocator.h"

namespace vantelor {

// The C runtime here allocates from the system heap, which has no threshold of this kind to set.
void TuneAllocatorForFrames() {}

}  // namespace vantelor
