/*
 * Takes an exclusive flock() on an open descriptor and keeps both until the object dies.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/live_hold.h"

namespace vantelor::testing {

LiveHold::LiveHold(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // Waits while another holder has the lock; on failure handle_ stays -1 and Held() is false.
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return;
  }
  handle_ = fd;
}

LiveHold::~LiveHold() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

}  // namespace vantelor::testing
