/*
 * Starts a program with fork and execve, its standard streams tied to files, and reports how it
 * ended and what it wrote. The constructor prepares arguments and environment in the parent, then
 * returns without waiting. Running() and Kill() act on the live child, and Wait() reaps it before
 * reading the files in io_. pid_ is the shared state: once Wait() has set it to -1, the other
 * calls and the destructor have nothing to act on.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tests/support/config_home.h"

extern char** environ;

namespace vantelor::testing {

// Pairs are applied in call order, so the last value given for a name wins.
ChildOptions& ChildOptions::WithEnv(const std::string& name, const std::string& value) {
  Env.emplace_back(name, value);
  return *this;
}

ChildOptions& ChildOptions::WithFileSizeLimit(std::uint64_t bytes) {
  FileSizeLimit = bytes;
  return *this;
}

ChildOptions& ChildOptions::WithPeak() {
  // Without GNU time the run still goes ahead, unmeasured, and MaxRssKiB stays 0.
  MeasurePeak = CanMeasurePeak();
  return *this;
}

ChildOptions& ChildOptions::AsUnprivileged() {
  Unprivileged = true;
  return *this;
}

ChildOptions& ChildOptions::WithClosed(std::vector<int> descriptors) {
  ClosedDescriptors = std::move(descriptors);
  return *this;
}

ChildOptions& ChildOptions::WithStdout(const std::string& path) {
  StdoutPath = path;
  return *this;
}

ChildOptions& ChildOptions::WithSmallSanitizerQuarantine() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Later entries override earlier ones in ASAN_OPTIONS, so the setting goes last. With the
  // variable unset the text is ":quarantine_size_mb=4".
  return WithEnv("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":quarantine_size_mb=4");
}

namespace {

// The build tree may lie in a folder that other users cannot enter (root's home, a `mktemp -d`
// folder): a program run as another user runs from a copy in a folder of its own that all may enter.
std::string ReachableCopy(const std::string& program, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path bin = folder / "bin";
  fs::create_directories(bin);
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  // The bits make 0755, set outright whatever the umask left: others may enter and read but not
  // write.
  fs::permissions(folder, open);
  fs::permissions(bin, open);
  const fs::path copy = bin / fs::path(program).filename();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, open);
  return copy.string();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
  // Everything the child needs is built before the fork: after it only async-signal-safe calls.
  std::map<std::string, std::string> env;
  // The split is at the first '=', so "A=b=c" gives the name A and the value "b=c". The map holds
  // each name once, so an override replaces the inherited value.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : options.Env) env[name] = value;
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  // The pointers lead into envText, which must not grow once they are taken; the same holds for
  // args and argp below.
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  // This must come before `time` is put in front, while args[0] is still the program itself.
  if (options.Unprivileged && ::geteuid() == 0) args[0] = ReachableCopy(args[0], io_.Path());
  measured_ = options.MeasurePeak;
  // The figure goes to a file of its own, to keep it out of the captured error output. pid_ will
  // then be that of `time`, with the program as its child.
  if (measured_) args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", io_ / "peak"});
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  const std::string outPath = options.StdoutPath.empty() ? io_ / "out" : options.StdoutPath;
  const std::string errPath = io_ / "err";

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The files are opened before the change of user below, so they need only this process's
    // rights. A StdoutPath file is not truncated.
    const int in = ::open(options.StdinPath.empty() ? "/dev/null" : options.StdinPath.c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | (options.StdoutPath.empty() ? O_TRUNC : 0), 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A child that cannot be set up exits with 126, and one whose execve fails with 127; the
    // caller sees either as the ExitCode from Wait().
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Closing comes after the dup2 calls, which would open these descriptors again.
    for (const int fd : options.ClosedDescriptors) ::close(fd);
    if (options.FileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
      // The limit also covers the captured output files: at 1000 bytes, standard output is cut off
      // there too.
      rlimit limit{static_cast<rlim_t>(*options.FileSizeLimit), static_cast<rlim_t>(*options.FileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    // As root every permission check passes; the user "nobody" meets them as any user does.
    if (options.Unprivileged && ::geteuid() == 0) {
      constexpr id_t kNobody = 65534;
      // setuid comes last because the two group calls need root's rights. The empty list drops
      // root's supplementary groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    }
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Reaping keeps a zombie from staying behind; a wait broken off by a signal is taken up again.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  siginfo_t info{};
  // WNOWAIT leaves the child to Wait(), which collects its resource use.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  // With WNOHANG, waitid succeeds and leaves si_pid at 0 while the child has not ended.
  return info.si_pid == 0;
}

void ChildProcess::Kill(int signal) {
  // The guard matters: kill(-1, ...) would signal every process this user may signal.
  if (pid_ > 0) ::kill(pid_, signal);
}

void ChildProcess::KillAbruptly() { Kill(SIGKILL); }

ChildResult ChildProcess::Wait() {
  ChildResult result;
  if (pid_ <= 0) return result;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  // Cleared before the throw, so that the destructor never signals a process id that is no longer
  // ours.
  pid_ = -1;
  if (done < 0) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  result.Killed = result.Signal == SIGKILL;
  if (measured_) {
    // time puts "Command exited with non-zero status N" before the number when there is one.
    std::istringstream peak(ScopedConfigHome::ReadFile(io_ / "peak"));
    std::string line;
    while (std::getline(peak, line)) {
      // The last non-empty line wins: a status line gives 0 from atol, then "5120" sets 5120.
      if (!line.empty()) result.MaxRssKiB = std::atol(line.c_str());
    }
  }
  // With StdoutPath set there is no "out" file, and ReadFile gives an empty text for it.
  result.Out = ScopedConfigHome::ReadFile(io_ / "out");
  result.Err = ScopedConfigHome::ReadFile(io_ / "err");
  return result;
}

bool CanMeasurePeak() { return ::access("/usr/bin/time", X_OK) == 0; }

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildProcess child(argv, options);
  return child.Wait();
}

}  // namespace vantelor::testing
