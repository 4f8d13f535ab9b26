#pragma once

namespace vantelor {

// Tunes the C library's allocator for a run on many threads, before any thread starts.
void TuneAllocatorForFrames();

}  // namespace vantelor
