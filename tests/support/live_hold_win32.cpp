#include <windows.h>

#include "platform/win32_support.h"
#include "tests/support/live_hold.h"

namespace vantelor::testing {

LiveHold::LiveHold(const std::string& path) {
  // Shared as a writing run shares its temporary: the hold is the open handle itself.
  const HANDLE file = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<std::intptr_t>(file);
}

LiveHold::~LiveHold() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool MakeFifo(const std::string&) { return false; }

}  // namespace vantelor::testing
