#pragma once
// Helpers shared by the Windows implementations (the *_win32.cpp files); nothing else includes this.

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace vantelor {

// UTF-8 inside the program, UTF-16 at the Win32 API. Invalid UTF-8 gives U+FFFD.
std::wstring WidenUtf8(std::string_view utf8);
std::string NarrowToUtf8(std::wstring_view wide);

// The IoError code for a Win32 error code: the message table's codes are Windows' own, except that
// both "disk full" errors read as the table's 101.
int IoCodeForWin32(unsigned long error);

// The IoError of a failed Win32 call, naming `path`.
IoError IoErrorFromWin32(unsigned long error, std::string path);

}  // namespace vantelor
