/*
 * Measures the largest heap request a piece of test code makes. The replaced new operators all go
 * through Allocate, which records sizes while LargestAllocationDuring has tracking switched on.
 * That state is thread local, so requests from other threads are not counted.
 */
#include "tests/support/alloc_tracker.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tracking = false;
thread_local std::size_t largest = 0;

void* Allocate(std::size_t size) {
  // Recorded before malloc runs, so a request that then fails still counts.
  if (tracking && size > largest) largest = size;
  // malloc(0) may return null, which would read as out of memory, so zero asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Replacements of the plain forms; the aligned forms keep the library's own pairing.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vantelor::testing {

std::size_t LargestAllocationDuring(const std::function<void()>& body) {
  // Calls must not nest: an inner one resets the maximum and ends the outer one's tracking.
  largest = 0;
  tracking = true;
  try {
    body();
  } catch (...) {
    tracking = false;
    throw;
  }
  tracking = false;
  return largest;
}

}  // namespace vantelor::testing
