/*
 * Counts the set bits of the process's affinity mask (binary 1011 gives 3) and reads the memory
 * size, falling back to 1 and 0.
 */
#include <windows.h>

#include <bitset>

#include "cli/processors.h"

namespace vantelor {

int ProcessorsAvailable() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  const auto count = static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  return count > 0 ? count : 1;
}

std::int64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless the size is filled in first.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<std::int64_t>(status.ullTotalPhys);
}

}  // namespace vantelor
