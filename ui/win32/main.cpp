// vantelor.exe: the conversion window on Windows.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/signal_cleanup.h"
#include "platform/temporary_registry.h"
#include "platform/win32_support.h"
#include "ui/win32/main_window.h"

namespace {

struct Arguments {
  std::string Film;       // --film DIR: the film folder to start on
  // --run-and-mark FILE: runs "Conversion" unattended, then makes FILE and closes the window once FILE is
  // gone again (the screenshot, the comparison with the Linux window).
  std::string RunAndMark;
  // Cleared by an unknown word and also by an option that comes last without its value; one bad
  // word is enough to refuse the start.
  bool Valid = true;
};

Arguments ParseArguments() {
  Arguments parsed;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) {
    const std::wstring arg = words[i];
    // The i + 1 < count test keeps words[++i] inside the array; the increment also skips the
    // value, so it is not read as an option.
    if ((arg == L"--film" || arg == L"--run-and-mark") && i + 1 < count) {
      (arg == L"--film" ? parsed.Film : parsed.RunAndMark) = vantelor::NarrowToUtf8(words[++i]);
    } else {
      parsed.Valid = false;
    }
  }
  // The array and its strings are one block, so this single call frees both.
  LocalFree(words);
  return parsed;
}

// At namespace scope because the timer callback is a plain function pointer and cannot capture the
// path.
std::wstring markPath;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  vantelor::StartSignalCleanup();
  std::atexit(vantelor::RemoveAllTemporaries);
  const Arguments args = ParseArguments();
  if (!args.Valid) {
    MessageBoxW(nullptr, L"vantelor [--film DIR] [--run-and-mark FILE]", L"Vantelor", MB_OK | MB_ICONERROR);
    return 2;
  }
  // The shell's folder dialog in its new style needs COM in a single-threaded apartment.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES |
                                                                       ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);

  vantelor::StartOptions options;
  options.FilmFolder = args.Film;
  vantelor::MainWindow window(std::move(options));
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  window.Model().ShowStartErrors();
  if (!args.RunAndMark.empty()) {
    // Set before the click below, so that message boxes of the run go to stderr instead of waiting
    // for someone.
    window.Unattended = true;
    markPath = vantelor::WidenUtf8(args.RunAndMark);
    window.OnRunEnded = [] {
      const HANDLE mark = CreateFileW(markPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      // Closed at once: the handle shares nothing, so while it is open nobody else could delete
      // the file.
      if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
      // With no window given, the timer reaches its callback through DispatchMessageW, so it needs
      // the loop below; it looks ten times a second.
      SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        if (GetFileAttributesW(markPath.c_str()) == INVALID_FILE_ATTRIBUTES) PostQuitMessage(0);
      });
    };
    window.Model().Clicked(vantelor::Control::Button1);
  }
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  return 0;
}
