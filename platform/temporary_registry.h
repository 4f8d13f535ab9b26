#pragma once

#include <cstdint>
#include <string>

namespace vantelor {

// The temporaries this process has on disk right now, so that a signal can remove them before the
// process ends. Every function is safe to call from any thread.

// Creates the temporary `path` with open(path, flags, mode) and records it, as one step that removal
// cannot come between. Returns the descriptor and sets `ticket`; -1 with errno set when the open fails,
// or with EINTR once removal has begun (see RemoveAllTemporaries), so that nothing new is left behind.
int CreateTemporary(const std::string& path, int flags, unsigned mode, std::uint64_t& ticket);
// Forgets a temporary that was renamed into place or removed; 0 is ignored.
void UnregisterTemporary(std::uint64_t ticket);
// Removes every registered temporary and refuses every later one: for the end of the process, which
// must follow at once (no temporary can be created from here on, and this cannot be undone).
void RemoveAllTemporaries();
// How many temporaries are registered (for tests).
std::size_t RegisteredTemporaryCount();

}  // namespace vantelor
