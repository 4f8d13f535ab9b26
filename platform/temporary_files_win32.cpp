// Stale temporaries on Windows. A live temporary is held open by the process writing it, from its
// creation (which opens it) to its commit; an open that shares nothing fails on a file any process
// holds open, so the one that succeeds has found an abandoned temporary, and removes it.
#include <windows.h>

#include "platform/temporary_files_os.h"
#include "platform/win32_support.h"

namespace vantelor {

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = folder.empty() ? std::string(".\\") : folder;
  if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileExW(WidenUtf8(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(NarrowToUtf8(data.cFileName));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return names;
}

void RemoveIfAbandoned(const std::string& path) {
  const HANDLE file = CreateFileW(WidenUtf8(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  // A regular file only, not a link: it goes when this handle closes.
  if (GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
  }
  CloseHandle(file);
}

// A folder with a file open in it cannot be moved on Windows: the path always reaches the temporary.
void RemoveFileNow(const TemporaryPlace& place) { DeleteFileW(WidenUtf8(place.Path).c_str()); }

}  // namespace vantelor
