#include "cli/allocator.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantelor {

#if defined(__GLIBC__)
// glibc maps each block over its threshold (128 KiB at first) on its own and unmaps it when it is
// freed; each unmapping takes the address-space lock and makes the processors running the other threads
// flush their address caches. A run on N workers holds about three frame-sized buffers per worker and
// frees them all at its end: served from the heap instead, they cost nothing to free, and the system
// takes the memory back when the process ends. Blocks of 32 MiB and more (frames of over ten million
// pixels) are still mapped on their own.
void TuneAllocatorForFrames() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}
#else
void TuneAllocatorForFrames() {}
#endif

}  // namespace vantelor
