#pragma once

#include <cstdint>
#include <string>

namespace vantelor::testing {

// Holds the file at `path` the way a running conversion holds its temporary, for the life of the
// object: locked with flock() on POSIX, open on Windows.
class LiveHold {
 public:
  explicit LiveHold(const std::string& path);
  ~LiveHold();
  LiveHold(const LiveHold&) = delete;
  LiveHold& operator=(const LiveHold&) = delete;

  bool Held() const { return handle_ != -1; }

 private:
  std::intptr_t handle_ = -1;
};

// Makes a FIFO at `path`; false where the system has none (Windows) or it cannot be made.
bool MakeFifo(const std::string& path);

}  // namespace vantelor::testing
