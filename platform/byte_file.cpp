#include "platform/byte_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <sys/stat.h>

#include "platform/errors.h"

namespace vantelor {
namespace {

[[noreturn]] void ThrowErrno(int err, bool creating) { throw IoError(IoError::CodeForErrno(err, creating)); }

// ".name.XXXXXX.part" beside the target: hidden, so that a film search never picks one up.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  const std::size_t slash = path.find_last_of('/');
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
  struct stat info{};
  if (stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw IoError(5);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporaryPath_ = TemporaryName(path_, attempt);
    fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) ThrowErrno(errno, true);
  }
  throw IoError(5);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), temporaryPath_(std::move(other.temporaryPath_)), fd_(other.fd_) {
  other.fd_ = -1;
  other.temporaryPath_.clear();
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, false);
    }
    if (written == 0) throw IoError(101);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

bool OutputFile::Commit(CommitMode mode) {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowErrno(errno, false);
  if (mode == CommitMode::Replace) {
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) ThrowErrno(errno, true);
    temporaryPath_.clear();
    return true;
  }
  // Refusing to replace must be atomic: another run may create the same name at any moment.
  if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) {
    temporaryPath_.clear();
    return true;
  }
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    // A file system without renameat2: a hard link fails just as atomically on an existing name.
    if (::link(temporaryPath_.c_str(), path_.c_str()) == 0) {
      ::unlink(temporaryPath_.c_str());
      temporaryPath_.clear();
      return true;
    }
    err = errno;
  }
  if (err == EEXIST) {
    Discard();
    return false;
  }
  ThrowErrno(err, true);
}

void CommitAll(std::span<OutputFile> files) {
  for (OutputFile& file : files) file.Commit();
}

}  // namespace vantelor
