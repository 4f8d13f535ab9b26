#include "platform/temporary_registry.h"

#include <unistd.h>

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

std::uint64_t RegisterTemporary(const std::string& path) {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  if (r.Closed) return 0;
  r.Paths.emplace(++r.LastTicket, path);
  return r.LastTicket;
}

void UnregisterTemporary(std::uint64_t ticket) {
  if (ticket == 0) return;
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Paths.erase(ticket);
}

void RemoveAllTemporaries() {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Closed = true;
  for (const auto& [ticket, path] : r.Paths) ::unlink(path.c_str());
  r.Paths.clear();
}

std::size_t RegisteredTemporaryCount() {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  return r.Paths.size();
}

}  // namespace vantelor
