#include <windows.h>
// shellapi.h needs windows.h first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/console_pipe.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// What standard output and error were when the command started: their descriptors then lead to the
// pipes of ConsolePipe.
struct StreamKind {
  bool Console = false;
  bool TakesSequences = false;  // a console that draws the bar's "\r" and erase-line sequences
};
StreamKind outKind;
StreamKind errKind;

StreamKind KindOf(HANDLE handle) {
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return {};
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  GetConsoleMode(handle, &mode);
  return {true, (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0};
}

bool IsPipe(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_PIPE; }

std::vector<std::string> WideArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(NarrowToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

// Started from Explorer (or any shortcut): the console is the command's own and closes when it ends.
bool AloneInItsConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

constexpr const wchar_t* kStartedAlone =
    L"vantelor-convert convertit un film QuickCam (un dossier d'images BMP numérotées) ou un fichier SER\r\n"
    L"en fichiers FITS, PIC et SER.\r\n\r\n"
    L"C'est une commande pour l'invite de commandes : ouvrez cmd.exe, allez dans ce dossier et tapez\r\n"
    L"par exemple\r\n"
    L"    vantelor-convert \"C:\\Program Files\\Connectix\\QuickCam\\film\" -o D:\\nuit --fits 16\r\n"
    L"\"vantelor-convert --help\" donne toutes les options ; LISEZMOI.txt et doc\\vantelor-convert.txt\r\n"
    L"expliquent le reste.\r\n\r\n"
    L"Appuyez sur une touche pour fermer cette fenêtre.\r\n";

void SayWhatItIsAndWaitForAKey(HANDLE console) {
  DWORD written = 0;
  WriteConsoleW(console, kStartedAlone, static_cast<DWORD>(wcslen(kStartedAlone)), &written, nullptr);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  INPUT_RECORD record;
  DWORD got = 0;
  while (ReadConsoleInputW(input, &record, 1, &got) && got == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace

int RunWithConsole(int argc, char** argv, int (*main)(int, char**)) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const HANDLE out = HandleOf(stdout);
  const HANDLE err = HandleOf(stderr);
  outKind = KindOf(out);
  errKind = KindOf(err);

  std::vector<std::string> arguments = WideArguments();
  if (arguments.size() == 1 && outKind.Console && AloneInItsConsole()) {
    SayWhatItIsAndWaitForAKey(out);
    return 0;
  }

  // One pipe for both streams on one console keeps their order (the bar's erasing, then a line).
  std::vector<std::unique_ptr<ConsolePipe>> pipes;
  if (outKind.Console && errKind.Console) {
    pipes.push_back(std::make_unique<ConsolePipe>(out, true, std::initializer_list<int>{1, 2}));
  } else {
    if (outKind.Console || IsPipe(out)) pipes.push_back(std::make_unique<ConsolePipe>(out, outKind.Console, std::initializer_list<int>{1}));
    if (errKind.Console || IsPipe(err)) pipes.push_back(std::make_unique<ConsolePipe>(err, errKind.Console, std::initializer_list<int>{2}));
  }
  // On a console, every write goes to the pipe at once, in the order made.
  if (outKind.Console) std::setvbuf(stdout, nullptr, _IONBF, 0);

  int code = 0;
  if (arguments.empty()) {
    code = main(argc, argv);
  } else {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    code = main(static_cast<int>(arguments.size()), pointers.data());
  }
  for (auto& pipe : pipes) pipe->Finish();
  return code;
}

bool IsConsole(std::FILE* stream) {
  if (stream == stdout) return outKind.Console;
  if (stream == stderr) return errKind.Console;
  DWORD mode = 0;
  return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

bool ConsoleShowsBar(std::FILE* stream) {
  if (stream == stdout) return outKind.TakesSequences;
  if (stream == stderr) return errKind.TakesSequences;
  return false;
}

}  // namespace vantelor
