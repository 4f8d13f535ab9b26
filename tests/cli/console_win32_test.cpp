// The batch command on a Windows console and on a pipe closed early. The console is a pseudo console
// that the test reads: it renders what the command writes, as a console window would show it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/win32_support.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using ConsoleClock = std::chrono::steady_clock;

// The pseudo-console calls are looked up when the test runs (Windows 10 1809 and later have them), so
// their declarations are ours.
using PseudoConsole = void*;
constexpr DWORD_PTR kPseudoConsoleAttribute = 0x00020016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

std::wstring ConsoleQuoted(const std::string& text) { return L"\"" + WidenUtf8(text) + L"\""; }

void WriteConsoleFilm(const testing::TempDir& film, int frames) {
  for (int i = 1; i <= frames; ++i) {
    testing::WriteFileBytes(film / ("img" + std::to_string(i) + ".bmp"),
                            testing::EncodeBmp24(4, 2, [i](int x, int) { return Colour{static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(x)}; }));
  }
}

// A program run through the console host in a pseudo console of 200 columns, and what the console showed.
class PseudoConsoleRun {
 public:
  using Create = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, PseudoConsole*);
  using Close = void(WINAPI*)(PseudoConsole);

  static bool Available() { return CreateCall() != nullptr; }

  explicit PseudoConsoleRun(const std::wstring& hostArguments) {
    CreatePipe(&inRead_, &inWrite_, nullptr, 0);
    CreatePipe(&outRead_, &outWrite_, nullptr, 0);
    if (CreateCall()(COORD{200, 50}, inRead_, outWrite_, 0, &console_) != S_OK) return;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data());
    InitializeProcThreadAttributeList(list, 1, 0, &size);
    UpdateProcThreadAttribute(list, 0, kPseudoConsoleAttribute, console_, sizeof console_, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = list;
    std::wstring command = ConsoleQuoted(VANTELOR_CONSOLE_HOST) + L" " + hostArguments;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                       &startup.StartupInfo, &process_)) {
      started_ = true;
    }
  }
  ~PseudoConsoleRun() {
    if (started_) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    if (console_ != nullptr) CloseCall()(console_);
    for (HANDLE h : {inRead_, inWrite_, outRead_, outWrite_}) CloseHandle(h);
  }

  bool Started() const { return started_; }
  // What the console has shown so far, as UTF-8 text with its escape sequences.
  const std::string& Shown() {
    DWORD waiting = 0;
    while (PeekNamedPipe(outRead_, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
      char buffer[4096];
      DWORD got = 0;
      if (!ReadFile(outRead_, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
      shown_.append(buffer, got);
    }
    return shown_;
  }
  // Waits up to 60 s for `text` on the console.
  bool WaitForText(const std::string& text) {
    for (const auto end = ConsoleClock::now() + std::chrono::seconds(60); ConsoleClock::now() < end;) {
      if (Shown().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  void Type(const std::string& keys) {
    DWORD written = 0;
    WriteFile(inWrite_, keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr);
  }
  // The host's exit code (the program's) once it ends within 60 s, or -1.
  long ExitCode() {
    if (WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  static Create CreateCall() {
    return reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreatePseudoConsole")));
  }
  static Close CloseCall() {
    return reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "ClosePseudoConsole")));
  }

  HANDLE inRead_ = nullptr, inWrite_ = nullptr, outRead_ = nullptr, outWrite_ = nullptr;
  PseudoConsole console_ = nullptr;
  std::string attributes_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  std::string shown_;
};

class ConsoleWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PseudoConsoleRun::Available()) GTEST_SKIP() << "this Windows has no pseudo consoles (before Windows 10 1809)";
  }
  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

// Accented messages reach the console whole ("Convertion terminée.", not "termin��e."), and the
// console keeps the output code page it had.
TEST_F(ConsoleWin32Test, AccentsShowWholeAndTheCodePageIsKept) {
  WriteConsoleFilm(film_, 3);
  PseudoConsoleRun run(ConsoleQuoted(VANTELOR_CONVERT) + L" " + ConsoleQuoted(film_.Str()) + L" -o " + ConsoleQuoted(out_.Str()) +
                       L" --obs-time 2001-03-04T21:05:12 --comment " + ConsoleQuoted("Télescope d'été"));
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForText("code page 850 -> ")) << run.Shown();
  EXPECT_EQ(run.ExitCode(), 0);
  const std::string shown = run.Shown();
  EXPECT_NE(shown.find("Convertion terminée."), std::string::npos) << shown;
  EXPECT_NE(shown.find("img3.bmp 2001-03-04 21:05:12 UTC"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos) << "a character split on its way: " << shown;
  EXPECT_TRUE(run.WaitForText("code page 850 -> 850")) << shown;
  EXPECT_EQ(testing::NamesIn(out_.Path()).size(), 3u);
}

// Started with nothing to do in a console of its own (a double-click in Explorer), the command says
// what it is and waits for a key, so that its window does not flash and close.
TEST_F(ConsoleWin32Test, AloneInItsConsoleItSaysWhatItIsAndWaitsForAKey) {
  PseudoConsoleRun run(L"--alone " + ConsoleQuoted(VANTELOR_CONVERT));
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForText("Appuyez sur une touche pour fermer cette fenêtre.")) << run.Shown();
  EXPECT_NE(run.Shown().find("invite de commandes"), std::string::npos) << run.Shown();
  EXPECT_TRUE(run.Running()) << "it did not wait for a key";
  run.Type("x");
  EXPECT_EQ(run.ExitCode(), 0);
}

// In a console it shares with the program that started it (cmd.exe), no arguments is a conversion with
// the stored settings, as on Linux (here none is stored: the default film folder is missing).
TEST_F(ConsoleWin32Test, NoArgumentsInASharedConsoleStartAConversion) {
  PseudoConsoleRun run(ConsoleQuoted(VANTELOR_CONVERT));
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForText("code page 850 -> ")) << run.Shown();
  EXPECT_EQ(run.ExitCode(), 1);
  EXPECT_NE(run.Shown().find("Le répertoire du film n'existe pas"), std::string::npos) << run.Shown();
  EXPECT_EQ(run.Shown().find("Appuyez sur une touche"), std::string::npos) << run.Shown();
}

// "vantelor-convert ... | more" quit after the first line: the command stops at its first write that
// fails, silently, with the code a shell gives a death by SIGPIPE, long before the end of the film.
TEST(ClosedPipeWin32Test, StopsSilentlyAtTheFirstFailedWrite) {
  testing::ScopedConfigHome config;
  testing::TempDir film;
  testing::TempDir out;
  testing::TempDir logs;
  constexpr int kFrames = 400;
  WriteConsoleFilm(film, kFrames);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherited, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const HANDLE errors = CreateFileW(WidenUtf8(logs / "err.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                    CREATE_ALWAYS, 0, nullptr);
  const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writeEnd;
  startup.hStdError = errors;
  std::wstring command = ConsoleQuoted(VANTELOR_CONVERT) + L" " + ConsoleQuoted(film.Str()) + L" -o " + ConsoleQuoted(out.Str()) +
                         L" -j 1 --obs-time 2001-03-04T21:05:12";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
  CloseHandle(writeEnd);
  CloseHandle(errors);
  CloseHandle(input);
  std::string first;
  char c = 0;
  DWORD got = 0;
  while (first.find('\n') == std::string::npos && ReadFile(readEnd, &c, 1, &got, nullptr) && got == 1) first += c;
  CloseHandle(readEnd);  // "more" quits
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(first, "Il y a 400 images dans le film Format: 24 bits\n");
  EXPECT_EQ(code, 141u);
  EXPECT_EQ(testing::ReadFileBytes(logs / "err.txt").size(), 0u) << "it must end silently";
  // The command runs at most a pipe's buffer of lines ahead of the reader.
  EXPECT_LT(testing::NamesIn(out.Path()).size(), static_cast<std::size_t>(kFrames / 2));
}

}  // namespace
}  // namespace vantelor
