#include "platform/temporary_registry.h"

#include "platform/temporary_files_os.h"

#include <mutex>
#include <unordered_map>

namespace vantelor {
namespace {

struct Registry {
  std::mutex Lock;
  std::unordered_map<std::uint64_t, std::string> Paths;
  std::uint64_t LastTicket = 0;
  bool Closed = false;
};

// Never destroyed, so that a signal thread still finds it while static objects are torn down.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

bool CreateTemporary(const std::string& path, const std::function<bool()>& create, std::uint64_t& ticket) {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  ticket = 0;
  if (r.Closed) return false;
  if (!create()) return true;
  r.Paths.emplace(++r.LastTicket, path);
  ticket = r.LastTicket;
  return true;
}

void UnregisterTemporary(std::uint64_t ticket) {
  if (ticket == 0) return;
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Paths.erase(ticket);
}

void RemoveAllTemporaries() {
  Registry& r = TheRegistry();
  // Never released: a creation waiting for the lock would otherwise leave its file behind.
  r.Lock.lock();
  r.Closed = true;
  for (const auto& [ticket, path] : r.Paths) RemoveFileNow(path);
  r.Paths.clear();
}

std::size_t RegisteredTemporaryCount() {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  return r.Paths.size();
}

}  // namespace vantelor
