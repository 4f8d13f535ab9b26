// Child programs on Windows: CreateProcessW with the outputs redirected to files, TerminateProcess to
// kill. The file-size limit and the peak measure have no Windows form; tests that need them are POSIX
// only.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/win32_support.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"

namespace vantelor::testing {
namespace {

// The exit code TerminateProcess gives a killed child, as a signal number is given on POSIX.
constexpr UINT kKilledExitCode = 0xDEAD;

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(WidenUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment with `overrides` set on top, as a CreateProcessW block.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* e = block; *e != L'\0'; e += wcslen(e) + 1) entries.emplace_back(e);
    FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : overrides) {
    const std::wstring key = WidenUtf8(name) + L"=";
    std::erase_if(entries, [&](const std::wstring& e) { return _wcsnicmp(e.c_str(), key.c_str(), key.size()) == 0; });
    entries.push_back(key + WidenUtf8(value));
  }
  std::wstring block;
  for (const std::wstring& e : entries) block += e + L'\0';
  return block + L'\0';
}

HANDLE AsHandle(pid_t handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }

}  // namespace

ChildOptions& ChildOptions::WithEnv(const std::string& name, const std::string& value) {
  Env.emplace_back(name, value);
  return *this;
}

ChildOptions& ChildOptions::WithFileSizeLimit(std::uint64_t bytes) {
  FileSizeLimit = bytes;
  return *this;
}

ChildOptions& ChildOptions::WithPeak() {
  MeasurePeak = CanMeasurePeak();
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

ChildOptions& ChildOptions::WithSmallSanitizerQuarantine() { return *this; }

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
  if (options.FileSizeLimit || options.MeasurePeak) {
    throw std::logic_error("a file-size limit and the peak measure exist on POSIX only");
  }
  std::wstring commandLine;
  for (const std::string& argument : argv) commandLine += (commandLine.empty() ? L"" : L" ") + QuoteArgument(WidenUtf8(argument));
  const HANDLE in = InheritableFile(options.StdinPath.empty() ? "NUL" : options.StdinPath, GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = InheritableFile(options.StdoutPath.empty() ? io_ / "out" : options.StdoutPath, GENERIC_WRITE,
                                     options.StdoutPath.empty() ? CREATE_ALWAYS : OPEN_ALWAYS);
  const HANDLE err = InheritableFile(io_ / "err", GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring environment = EnvironmentBlock(options.Env);
  PROCESS_INFORMATION process{};
  BOOL started = FALSE;
  DWORD error = 0;
  // Wine's server, busy with many programs starting at once, now and then fails a start with
  // ERROR_INTERNAL_ERROR; the same start goes through a moment later.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::wstring line = commandLine;  // CreateProcessW may write into its command line
    started = CreateProcessW(WidenUtf8(argv.at(0)).c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup,
                             &process);
    error = GetLastError();
    if (started || error != ERROR_INTERNAL_ERROR) break;
    Sleep(200 * (attempt + 1));
  }
  for (const HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  if (!started) throw std::runtime_error("CreateProcessW failed with error " + std::to_string(error) + ": " + argv.at(0));
  CloseHandle(process.hThread);
  // Kernel handles stay within 32 bits, so the process handle fits where POSIX keeps a pid.
  pid_ = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(process.hProcess));
}

ChildProcess::~ChildProcess() {
  if (pid_ != -1) {
    TerminateProcess(AsHandle(pid_), kKilledExitCode);
    WaitForSingleObject(AsHandle(pid_), INFINITE);
    CloseHandle(AsHandle(pid_));
  }
}

bool ChildProcess::Running() { return pid_ != -1 && WaitForSingleObject(AsHandle(pid_), 0) == WAIT_TIMEOUT; }

// Windows has no signals: every kill ends the program at once.
void ChildProcess::Kill(int) { KillAbruptly(); }

void ChildProcess::KillAbruptly() {
  if (pid_ != -1) TerminateProcess(AsHandle(pid_), kKilledExitCode);
}

ChildResult ChildProcess::Wait() {
  ChildResult result;
  if (pid_ == -1) return result;
  WaitForSingleObject(AsHandle(pid_), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(AsHandle(pid_), &code);
  CloseHandle(AsHandle(pid_));
  pid_ = -1;
  result.Killed = code == kKilledExitCode;
  result.ExitCode = result.Killed ? -1 : static_cast<int>(code);
  result.Out = ScopedConfigHome::ReadFile(io_ / "out");
  result.Err = ScopedConfigHome::ReadFile(io_ / "err");
  return result;
}

bool CanMeasurePeak() { return false; }

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildProcess child(argv, options);
  return child.Wait();
}

}  // namespace vantelor::testing
