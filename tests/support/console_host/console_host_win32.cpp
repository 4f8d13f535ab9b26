// Runs a program in the console this host was started in (a test's pseudo console), with that console
// as the program's standard input, output and error, as a console window gives them. (Wine hands a
// program started straight into a pseudo console its parent's standard handles instead.)
//   vantelor_console_host [--alone] PROGRAM [ARGUMENTS...]
// --alone: the host leaves the console before the program runs, so that the program is the console's
// only process, as when started from Explorer. Otherwise the host sets the console's output code page to
// 850 first and writes "code page 850 -> N" after the program, N being the code page it left.
// The exit code is the program's.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <string>

namespace {

std::wstring Quoted(const std::wstring& argument) {
  return argument.find_first_of(L" \t") == std::wstring::npos ? argument : L"\"" + argument + L"\"";
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  int first = 1;
  const bool alone = count > 1 && std::wstring(arguments[1]) == L"--alone";
  if (alone) ++first;
  if (first >= count) return 120;
  std::wstring command;
  for (int i = first; i < count; ++i) command += (i > first ? L" " : L"") + Quoted(arguments[i]);

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 121;
  if (!alone) SetConsoleOutputCP(850);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &process)) {
    return 122;
  }
  if (alone) FreeConsole();
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  if (!alone) {
    const std::wstring line = L"code page 850 -> " + std::to_wstring(GetConsoleOutputCP()) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  return static_cast<int>(code);
}
