#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantelor {

// The temporaries this process has on disk right now, so that a signal can remove them before the
// process ends. Every function is safe to call from any thread.

// Where a temporary is: its path, and on POSIX the descriptor of its folder and its name there, so that
// it is removed through the folder even when the folder has been moved (-1 for none: by its path).
struct TemporaryPlace {
  std::string Path;
  int Folder = -1;
  std::string Name;
};

// Calls `create`, which makes the temporary and tells whether it did, and records its place, as one
// step that removal cannot come between; `ticket` is then set, or 0 when `create` failed. Once removal
// has begun (see RemoveAllTemporaries) `create` is not called and the call never returns: the process
// is ending, nothing new is left behind, and no error races the end. The folder's descriptor must
// stay open while the temporary is registered.
void CreateTemporary(const TemporaryPlace& place, const std::function<bool()>& create, std::uint64_t& ticket);
// Forgets a temporary that was renamed into place or removed; 0 is ignored.
void UnregisterTemporary(std::uint64_t ticket);
// Removes every registered temporary and refuses every later one: for the end of the process, which
// must follow at once (no temporary can be created from here on, and this cannot be undone).
void RemoveAllTemporaries();
// How many temporaries are registered (for tests).
std::size_t RegisteredTemporaryCount();

}  // namespace vantelor
