#include "platform/byte_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/output_folder_names.h"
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
std::string TemporaryName(const std::string& name, unsigned attempt) {
  static thread_local std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>((random() + attempt) & 0xFFFFFF));
  std::string temporary(1, '.');
  temporary += TemporaryNamePart(name);
  temporary += '.';
  temporary += suffix;
  temporary += ".part";
  return temporary;
}

// The folder's path as messages show it: without its last "/", "." for the current folder.
std::string FolderText(const std::string& folder) {
  if (folder.empty()) return ".";
  const std::size_t last = folder.find_last_not_of('/');
  return last == std::string::npos ? std::string("/") : folder.substr(0, last + 1);
}

}  // namespace

struct OutputFolder {
  OutputFolder(std::string text, int fd) : Text(std::move(text)), Fd(fd) {
    struct stat opened{};
    if (::fstat(Fd, &opened) == 0) {
      Device = opened.st_dev;
      Inode = opened.st_ino;
    }
  }
  ~OutputFolder() { ::close(Fd); }
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Whether the folder's path still leads to the folder that was opened (whose identity its open
  // descriptor keeps).
  bool StillThere() const {
    struct stat named{};
    return Inode != 0 && ::stat(Text.c_str(), &named) == 0 && named.st_dev == Device && named.st_ino == Inode;
  }

  const std::string Text;
  const int Fd;
  dev_t Device = 0;
  ino_t Inode = 0;
};

namespace {

// One descriptor for a folder while any of its files is being written, shared by them: a run opens
// its output folder with its first file.
std::shared_ptr<OutputFolder> OpenOutputFolder(const std::string& folder, const std::string& forPath) {
  static std::mutex lock;
  static auto* open = new std::map<std::string, std::weak_ptr<OutputFolder>>;
  const std::lock_guard<std::mutex> guard(lock);
  std::weak_ptr<OutputFolder>& entry = (*open)[folder];
  if (std::shared_ptr<OutputFolder> held = entry.lock()) return held;
  const std::string text = FolderText(folder);
  const int fd = ::open(text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw IoError::FromErrno(errno == ENOTDIR ? ENOENT : errno, true, forPath);
  auto held = std::make_shared<OutputFolder>(text, fd);
  entry = held;
  return held;
}

// Locks a new temporary as a live one, and tells whether its name in the folder still names it. A run
// that removes abandoned temporaries holds the lock while it removes one, so once the lock is ours the
// name stays.
bool LockAsLive(int fd, int folder, const std::string& name) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  struct stat byDescriptor{}, byName{};
  return ::fstat(fd, &byDescriptor) == 0 && ::fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
         byDescriptor.st_dev == byName.st_dev && byDescriptor.st_ino == byName.st_ino;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  // A folder standing where the file should go is refused now, as creating the file would be; so is a
  // write-protected file, which the rename of the commit would otherwise replace regardless.
  struct stat info{};
  if (MayStand(path_) && stat(path_.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0))) {
    throw IoError::FromErrno(EACCES, false, path_);
  }
  std::string folder;
  SplitPath(path_, folder, name_);
  RemoveStaleTemporaries(folder, name_);
  folder_ = OpenOutputFolder(folder, path_);
  const int folderFd = folder_->Fd;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporaryName_ = TemporaryName(name_, attempt);
    temporaryPath_ = folder + temporaryName_;
    fd_ = -1;
    const TemporaryPlace place{temporaryPath_, folderFd, temporaryName_};
    CreateTemporary(place, [&] {
      fd_ = ::openat(folderFd, temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd_ >= 0;
    }, ticket_);
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      temporaryPath_.clear();
      throw IoError::FromErrno(errno, true, path_);
    }
    if (LockAsLive(fd_, folderFd, temporaryName_)) break;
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
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temporaryName_(std::move(other.temporaryName_)),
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
  // Through the folder's descriptor: the folder may have been moved since.
  if (!temporaryPath_.empty() && folder_) ::unlinkat(folder_->Fd, temporaryName_.c_str(), 0);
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

void OutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw IoError::FromErrno(errno, false, path_);
}

bool OutputFile::Commit(CommitMode mode) {
  Close();
  // A folder moved away (or replaced) mid-run: nothing more goes there, and its temporaries are removed.
  if (!folder_->StillThere()) throw Error("Le répertoire de sortie a été déplacé ou supprimé : " + folder_->Text);
  const int folder = folder_->Fd;
  const char* from = temporaryName_.c_str();
  const char* to = name_.c_str();
  if (mode == CommitMode::Replace) {
    if (::renameat(folder, from, folder, to) != 0) throw IoError::FromErrno(errno, true, path_);
    temporaryPath_.clear();
    return true;
  }
  // Refusing to replace must be atomic: another run may create the same name at any moment.
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
    temporaryPath_.clear();
    return true;
  }
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    // A file system without renameat2: a hard link fails just as atomically on an existing name.
    if (::linkat(folder, from, folder, to, 0) == 0) {
      ::unlinkat(folder, from, 0);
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
