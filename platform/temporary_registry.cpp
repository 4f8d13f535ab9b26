#include "platform/temporary_registry.h"

#include "platform/temporary_files_os.h"

#include <mutex>
#include <unordered_map>

namespace vantelor {
namespace {

struct Registry {
  std::mutex Lock;
  std::unordered_map<std::uint64_t, TemporaryPlace> Places;
  std::uint64_t LastTicket = 0;
  bool Closed = false;
};

// Never destroyed, so that a signal thread still finds it while static objects are torn down.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

bool CreateTemporary(const TemporaryPlace& place, const std::function<bool()>& create, std::uint64_t& ticket) {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  ticket = 0;
  if (r.Closed) return false;
  if (!create()) return true;
  r.Places.emplace(++r.LastTicket, place);
  ticket = r.LastTicket;
  return true;
}

void UnregisterTemporary(std::uint64_t ticket) {
  if (ticket == 0) return;
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Places.erase(ticket);
}

void RemoveAllTemporaries() {
  Registry& r = TheRegistry();
  // Never released: a creation waiting for the lock would otherwise leave its file behind.
  r.Lock.lock();
  r.Closed = true;
  for (const auto& [ticket, place] : r.Places) RemoveFileNow(place);
  r.Places.clear();
}

std::size_t RegisteredTemporaryCount() {
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  return r.Places.size();
}

}  // namespace vantelor
