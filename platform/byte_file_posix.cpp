#include "platform/byte_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/temporary_files.h"
#include "platform/temporary_registry.h"

namespace vantelor {
namespace {

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".PART.XXXXXX.part" beside the target: hidden, so that a film search never picks one up.
std::string TemporaryName(const std::string& folder, const std::string& name, unsigned attempt) {
  static thread_local std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>((random() + attempt) & 0xFFFFFF));
  return folder + "." + TemporaryNamePart(name) + "." + suffix + ".part";
}

// Locks a new temporary as a live one, and tells whether `path` still names it. A run that removes
// abandoned temporaries holds the lock while it removes one, so once the lock is ours the name stays.
bool LockAsLive(int fd, const std::string& path) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  struct stat byDescriptor{}, byName{};
  return ::fstat(fd, &byDescriptor) == 0 && ::lstat(path.c_str(), &byName) == 0 &&
         byDescriptor.st_dev == byName.st_dev && byDescriptor.st_ino == byName.st_ino;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  // A folder standing where the file should go is refused now, as creating the file would be; so is a
  // write-protected file, which the rename of the commit would otherwise replace regardless.
  struct stat info{};
  if (stat(path_.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0))) {
    throw IoError::FromErrno(EACCES, false, path_);
  }
  std::string folder, name;
  SplitPath(path_, folder, name);
  RemoveStaleTemporaries(folder, name);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporaryPath_ = TemporaryName(folder, name, attempt);
    fd_ = -1;
    const bool allowed = CreateTemporary(temporaryPath_, [&] {
      fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd_ >= 0;
    }, ticket_);
    // Refused once the process is removing its temporaries to end: as if interrupted.
    if (!allowed) errno = EINTR;
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      temporaryPath_.clear();
      throw IoError::FromErrno(errno, true, path_);
    }
    if (LockAsLive(fd_, temporaryPath_)) break;
    // Another run took it for abandoned in the instant between its creation and its lock, and removed
    // it: writing on would fill a file that no name reaches any more.
    ::close(fd_);
    fd_ = -1;
    UnregisterTemporary(ticket_);
    ticket_ = 0;
  }
  if (fd_ < 0) {
    temporaryPath_.clear();
    throw IoError::FromErrno(EEXIST, true, path_);
  }
  // Held until the file is committed or removed, through a second descriptor that the commit's close
  // leaves open: the lock tells a later run that this temporary is not abandoned.
  lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  // After a commit too: the temporary's name is gone either way.
  UnregisterTemporary(ticket_);
  ticket_ = 0;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IoError::FromErrno(errno, false, path_);
    }
    if (written == 0) throw IoError::FromErrno(ENOSPC, false, path_);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) throw IoError::FromErrno(EFBIG, false, path_);
    const ssize_t written = ::pwrite(fd_, data, left, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IoError::FromErrno(errno, false, path_);
    }
    if (written == 0) throw IoError::FromErrno(ENOSPC, false, path_);
    data += written;
    offset += static_cast<std::uint64_t>(written);
    left -= static_cast<std::size_t>(written);
  }
}

bool OutputFile::Commit(CommitMode mode) {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw IoError::FromErrno(errno, false, path_);
  if (mode == CommitMode::Replace) {
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) throw IoError::FromErrno(errno, true, path_);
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
  throw IoError::FromErrno(err, true, path_);
}

void CommitAll(std::span<OutputFile> files) {
  for (OutputFile& file : files) file.Commit();
}

}  // namespace vantelor
