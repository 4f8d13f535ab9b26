#pragma once

#include <cstdint>
#include <string>

namespace vantelor {

// The temporaries this process has on disk right now, so that a signal can remove them before the
// process ends. Every function is safe to call from any thread.

// Records a temporary just created. Returns its ticket, or 0 when removal has begun (see
// RemoveAllTemporaries): the caller then removes the file itself at once.
std::uint64_t RegisterTemporary(const std::string& path);
// Forgets a temporary that was renamed into place or removed; 0 is ignored.
void UnregisterTemporary(std::uint64_t ticket);
// Removes every registered temporary and refuses every later registration: for the end of the process.
void RemoveAllTemporaries();
// How many temporaries are registered (for tests).
std::size_t RegisteredTemporaryCount();

}  // namespace vantelor
