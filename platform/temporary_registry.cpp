#include "platform/temporary_registry.h"

#include "platform/temporary_files_os.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

namespace vantelor {
namespace {

struct Registry {
  // Held shared by each creation across its system call, so that creations on many threads do not
  // wait for one another; held for good by the removal, which thus waits for the creations under way.
  std::shared_mutex Creating;
  std::atomic<bool> Closing{false};  // no creation starts any more: the removal is waiting for its turn
  bool Closed = false;               // under Creating
  std::mutex Lock;                   // the places
  std::unordered_map<std::uint64_t, TemporaryPlace> Places;
  std::uint64_t LastTicket = 0;
};

// Never destroyed, so that a signal thread still finds it while static objects are torn down.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// The removal ends the process (a stop signal, the window's exit). A creation refused with an error
// instead would race that end: its thread would report the error and the run end with it, not with
// the signal's code.
[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

void CreateTemporary(const TemporaryPlace& place, const std::function<bool()>& create, std::uint64_t& ticket) {
  Registry& r = TheRegistry();
  ticket = 0;
  if (r.Closing.load()) WaitForTheEnd();
  const std::shared_lock creating(r.Creating);
  if (r.Closed) WaitForTheEnd();
  if (!create()) return;
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Places.emplace(++r.LastTicket, place);
  ticket = r.LastTicket;
}

void UnregisterTemporary(std::uint64_t ticket) {
  if (ticket == 0) return;
  Registry& r = TheRegistry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Places.erase(ticket);
}

void RemoveAllTemporaries() {
  Registry& r = TheRegistry();
  // Never released: a creation waiting for the locks would otherwise leave its file behind.
  r.Closing.store(true);
  r.Creating.lock();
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
