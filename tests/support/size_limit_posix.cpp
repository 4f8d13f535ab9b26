/*
 * Runs a callback in a forked child under a file-size limit and brings one text back through a
 * pipe: the child writes its outcome and exits, and the parent reads to the end of the pipe before
 * it reaps the child.
 */
#include "tests/support/size_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace vantelor::testing {

std::string ErrorUnderFileSizeLimit(std::uint64_t limit, const std::function<void()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(2);
    std::string seen = "no error";
    try {
      body();
    } catch (const std::exception& error) {
      seen = error.what();
    }
    if (::write(channel[1], seen.data(), seen.size()) < 0) _exit(2);
    _exit(0);
  }
  // Without closing the parent's own write end, the read loop below would never see the end of the
  // pipe.
  close(channel[1]);
  std::string seen;
  char buffer[256];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return seen;
}

}  // namespace vantelor::testing
