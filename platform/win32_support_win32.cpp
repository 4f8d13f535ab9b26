/*
 * Carries texts and errors between the program and the Win32 API. Each text conversion calls the
 * system twice, first for the length and then to fill a string of that size. IoErrorFromWin32
 * passes a system error through IoCodeForWin32 and attaches the path.
 */
#include "platform/win32_support.h"

#include <windows.h>

namespace vantelor {

std::wstring WidenUtf8(std::string_view utf8) {
  // The system call treats a length of 0 as an error, so an empty text is answered here.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  // A failed measurement gives 0 and thus an empty result, with no error raised.
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string NarrowToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

// Folds related errors into one code: a sharing violation reads as 5, the value of
// ERROR_ACCESS_DENIED. Codes not listed pass unchanged.
int IoCodeForWin32(unsigned long error) {
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return 101;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_WRITE_PROTECT: return 5;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE: return 3;
    default: return static_cast<int>(error);
  }
}

IoError IoErrorFromWin32(unsigned long error, std::string path) {
  IoError io(IoCodeForWin32(error));
  io.SetPath(std::move(path));
  return io;
}

}  // namespace vantelor
