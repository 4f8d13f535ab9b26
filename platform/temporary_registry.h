#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantelor {

// The temporaries this process has on disk right now, so that a signal can remove them before the
// process ends. Every function is safe to call from any thread.

// Calls `create`, which makes the temporary `path` and tells whether it did, and records the path, as
// one step that removal cannot come between; `ticket` is then set, or 0 when `create` failed. Once
// removal has begun (see RemoveAllTemporaries) `create` is not called and false is returned, so that
// nothing new is left behind.
bool CreateTemporary(const std::string& path, const std::function<bool()>& create, std::uint64_t& ticket);
// Forgets a temporary that was renamed into place or removed; 0 is ignored.
void UnregisterTemporary(std::uint64_t ticket);
// Removes every registered temporary and refuses every later one: for the end of the process, which
// must follow at once (no temporary can be created from here on, and this cannot be undone).
void RemoveAllTemporaries();
// How many temporaries are registered (for tests).
std::size_t RegisteredTemporaryCount();

}  // namespace vantelor
