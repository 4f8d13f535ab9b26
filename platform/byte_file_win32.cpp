// Output files on Windows: created by wide name through the Win32 API (binary, no text-mode
// translation), committed with a move. The temporary stays open from its creation to its commit: that
// open handle is what tells a later run it is live (see temporary_files_win32.cpp). It shares delete
// access, so that it can be moved into place while open, and removed at once when the process is
// stopped (the removal completes when the process's handles close).
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/byte_file.h"
#include "platform/errors.h"
#include "platform/output_folder_names.h"
#include "platform/temporary_files.h"
#include "platform/temporary_registry.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

// The handle lives in the int that holds a descriptor on POSIX: Windows keeps kernel handles within
// 32 bits (sign-extended) so that they can cross between 32- and 64-bit processes.
HANDLE AsHandle(int handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
int FromHandle(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }

// Windows paths separate folders with "\" as well as "/".
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of("/\\");
  folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".PART.XXXXXX.part" beside the target, with the hidden attribute too, so that neither a film search
// nor Explorer shows it.
// The six digits come from one process-wide sequence (MinGW's thread_local objects live in emulated
// TLS, which a thread of the run can find torn down): a random start, then an odd step, so no two
// temporaries of this process share them before 2^24 have been made.
std::string TemporaryName(const std::string& folder, const std::string& name, unsigned attempt) {
  static std::atomic<std::uint32_t> next{static_cast<std::uint32_t>(std::random_device{}())};
  const std::uint32_t digits = next.fetch_add(0x9E3779B1u) + attempt;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(digits & 0xFFFFFF));
  return folder + "." + TemporaryNamePart(name) + "." + suffix + ".part";
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  // A folder standing where the file should go is refused now, as creating the file would be; so is a
  // read-only file, which the move of the commit would otherwise replace regardless.
  const DWORD attributes = MayStand(path_) ? GetFileAttributesW(WidenUtf8(path_).c_str()) : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    throw IoErrorFromWin32(ERROR_ACCESS_DENIED, path_);
  }
  std::string folder, name;
  SplitPath(path_, folder, name);
  RemoveStaleTemporaries(folder, name);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporaryPath_ = TemporaryName(folder, name, attempt);
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    CreateTemporary(TemporaryPlace{temporaryPath_, -1, {}}, [&] {
      file = CreateFileW(WidenUtf8(temporaryPath_).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
      error = GetLastError();
      return file != INVALID_HANDLE_VALUE;
    }, ticket_);
    if (file != INVALID_HANDLE_VALUE) {
      fd_ = FromHandle(file);
      return;
    }
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      temporaryPath_.clear();
      throw IoErrorFromWin32(error, path_);
    }
  }
  temporaryPath_.clear();
  throw IoErrorFromWin32(ERROR_FILE_EXISTS, path_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      fd_(other.fd_),
      lockFd_(other.lockFd_),
      ticket_(other.ticket_) {
  other.fd_ = -1;
  other.lockFd_ = -1;
  other.ticket_ = 0;
  other.temporaryPath_.clear();
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() noexcept {
  // Removed while still open (it shares delete access), so that no other run can take it meanwhile.
  if (!temporaryPath_.empty()) DeleteFileW(WidenUtf8(temporaryPath_).c_str());
  temporaryPath_.clear();
  if (fd_ != -1) CloseHandle(AsHandle(fd_));
  fd_ = -1;
  UnregisterTemporary(ticket_);
  ticket_ = 0;
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(fd_), data, chunk, &written, nullptr)) throw IoErrorFromWin32(GetLastError(), path_);
    if (written == 0) throw IoErrorFromWin32(ERROR_DISK_FULL, path_);
    data += written;
    left -= written;
  }
}

void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const HANDLE file = AsHandle(fd_);
  // A write at an offset moves the file pointer of a synchronous handle: it is put back after.
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) throw IoErrorFromWin32(GetLastError(), path_);
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, &at)) throw IoErrorFromWin32(GetLastError(), path_);
    if (written == 0) throw IoErrorFromWin32(ERROR_DISK_FULL, path_);
    data += written;
    offset += written;
    left -= written;
  }
  if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) throw IoErrorFromWin32(GetLastError(), path_);
}

void OutputFile::Close() {}

bool OutputFile::Commit(CommitMode mode) {
  const std::wstring temporary = WidenUtf8(temporaryPath_);
  // The finished file is no longer hidden. It is moved while still open, so no other run can take it
  // for abandoned between the two steps; without REPLACE_EXISTING the move fails on any standing name.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  const DWORD flags = mode == CommitMode::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (!MoveFileExW(temporary.c_str(), WidenUtf8(path_).c_str(), flags)) {
    const DWORD error = GetLastError();
    if (mode == CommitMode::NoReplace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      Discard();
      return false;
    }
    throw IoErrorFromWin32(error, path_);
  }
  temporaryPath_.clear();
  const HANDLE file = AsHandle(fd_);
  fd_ = -1;
  UnregisterTemporary(ticket_);
  ticket_ = 0;
  if (!CloseHandle(file)) throw IoErrorFromWin32(GetLastError(), path_);
  return true;
}

void CommitAll(std::span<OutputFile> files) {
  for (OutputFile& file : files) file.Commit();
}

}  // namespace vantelor
