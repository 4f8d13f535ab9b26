// Output files on Windows: created by wide name through the Win32 API (binary, no text-mode
// translation), committed with a replacing move.
#include <windows.h>

#include <cstdio>
#include <random>

#include "platform/byte_file.h"
#include "platform/errors.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

[[noreturn]] void ThrowLastError() { throw IoError(IoCodeForWin32(GetLastError())); }

// The handle lives in the int that holds a descriptor on POSIX: Windows keeps kernel handles within
// 32 bits (sign-extended) so that they can cross between 32- and 64-bit processes.
HANDLE AsHandle(int handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
int FromHandle(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }

// ".name.XXXXXX.part" beside the target: hidden, so that a film search never picks one up. Windows
// paths separate folders with "\" as well as "/".
std::string TemporaryName(const std::string& path, unsigned attempt) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  static thread_local std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>((random() + attempt) & 0xFFFFFF));
  return folder + "." + name + "." + suffix + ".part";
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  // A folder standing where the file should go is refused now, as creating the file would be.
  const DWORD attributes = GetFileAttributesW(WidenUtf8(path_).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw IoError(5);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporaryPath_ = TemporaryName(path_, attempt);
    // Hidden like its POSIX counterpart's leading dot, so that Explorer does not show it either.
    const HANDLE file = CreateFileW(WidenUtf8(temporaryPath_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      fd_ = FromHandle(file);
      return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      temporaryPath_.clear();
      throw IoError(IoCodeForWin32(error));
    }
  }
  temporaryPath_.clear();
  throw IoError(5);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), temporaryPath_(std::move(other.temporaryPath_)), fd_(other.fd_) {
  other.fd_ = -1;
  other.temporaryPath_.clear();
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() noexcept {
  if (fd_ != -1) CloseHandle(AsHandle(fd_));
  fd_ = -1;
  if (!temporaryPath_.empty()) DeleteFileW(WidenUtf8(temporaryPath_).c_str());
  temporaryPath_.clear();
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(fd_), data, chunk, &written, nullptr)) ThrowLastError();
    if (written == 0) throw IoError(101);
    data += written;
    left -= written;
  }
}

void OutputFile::Commit() {
  const HANDLE file = AsHandle(fd_);
  fd_ = -1;
  if (!CloseHandle(file)) ThrowLastError();
  const std::wstring temporary = WidenUtf8(temporaryPath_);
  // The finished file is no longer hidden; then it replaces any earlier one in one step.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExW(temporary.c_str(), WidenUtf8(path_).c_str(), MOVEFILE_REPLACE_EXISTING)) ThrowLastError();
  temporaryPath_.clear();
}

void CommitAll(std::span<OutputFile> files) {
  for (OutputFile& file : files) file.Commit();
}

}  // namespace vantelor
