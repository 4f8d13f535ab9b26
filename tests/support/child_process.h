#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace vantelor::testing {

struct ChildOptions {
  std::vector<std::pair<std::string, std::string>> Env;  // set on top of this process's environment
  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored, so that a write past it fails with EFBIG as on a full disk.
  std::optional<std::uint64_t> FileSizeLimit;
  // Fills MaxRssKiB. The program then runs under /usr/bin/time: a child forked from this (large) test
  // process would count the test's own pages in its peak, a child of the small `time` does not.
  bool MeasurePeak = false;
  // Where standard output goes instead of being captured (e.g. /dev/full).
  std::string StdoutPath;
  // Run as the user "nobody" when this process is root, so that file permissions apply to the program;
  // what it must reach has to be open to others. The program runs from a copy that nobody can reach,
  // wherever the build tree is.
  bool Unprivileged = false;
  // Where standard input comes from instead of an empty stream.
  std::string StdinPath;
  // Standard descriptors (0, 1, 2) left closed in the program, as `>&-` leaves them (POSIX only).
  std::vector<int> ClosedDescriptors;

  ChildOptions& WithEnv(const std::string& name, const std::string& value);
  ChildOptions& WithFileSizeLimit(std::uint64_t bytes);
  ChildOptions& WithPeak();  // MeasurePeak when GNU time is there
  ChildOptions& WithStdout(const std::string& path);
  ChildOptions& AsUnprivileged();
  ChildOptions& WithClosed(std::vector<int> descriptors);
  // A small quarantine in the sanitizer build, whose hoard of freed blocks would otherwise be the peak.
  ChildOptions& WithSmallSanitizerQuarantine();
};

// Whether MeasurePeak can work here (GNU time is installed).
bool CanMeasurePeak();

struct ChildResult {
  int ExitCode = -1;  // -1 when a signal ended the child
  int Signal = 0;
  bool Killed = false;  // ended by KillAbruptly()
  std::string Out;
  std::string Err;
  long MaxRssKiB = 0;  // the program's own peak resident size, with MeasurePeak
};

// A program run without a shell, its outputs captured, stdin empty unless StdinPath names a file.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~ChildProcess();  // kills and reaps a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Kill(int signal);
  // Ends the program at once, running none of its code: SIGKILL on POSIX, TerminateProcess on Windows.
  void KillAbruptly();
  ChildResult Wait();

 private:
  TempDir io_;
  pid_t pid_ = -1;
  bool measured_ = false;
};

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

}  // namespace vantelor::testing
