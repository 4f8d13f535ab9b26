/*
 * Turns a failed or empty answer from the system into 1 processor or 0 bytes.
 */
#include <sched.h>
#include <unistd.h>

#include "cli/processors.h"

namespace vantelor {

int ProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

std::int64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying: 1048576 pages of 4096 bytes already exceed a 32-bit long.
  return static_cast<std::int64_t>(pages) * pageSize;
}

}  // namespace vantelor
