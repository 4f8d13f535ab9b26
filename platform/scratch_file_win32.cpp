// The C runtime's tmpfile creates its file in the root folder of the current drive, where a user
// without administrator rights may not write: the scratch file goes into the user's temporary folder.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/errors.h"
#include "platform/scratch_file.h"
#include "platform/win32_support.h"

namespace vantelor {

std::string ScratchFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return length == 0 || length > MAX_PATH ? std::string() : NarrowToUtf8(std::wstring_view(folder, length));
}

std::FILE* OpenScratchFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"vtl", 0, name) == 0) {
    throw IoErrorFromWin32(GetLastError(), ScratchFolder());
  }
  // GetTempFileNameW made the file; this handle takes it over and deletes it when closed.
  const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    DeleteFileW(name);
    throw IoErrorFromWin32(error, ScratchFolder());
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd == -1) {
    CloseHandle(handle);
    throw IoError::FromErrno(errno, true, ScratchFolder());
  }
  std::FILE* file = _fdopen(fd, "w+b");
  if (file == nullptr) {
    const int err = errno;
    _close(fd);
    throw IoError::FromErrno(err, true, ScratchFolder());
  }
  return file;
}

}  // namespace vantelor
