#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vantelor {

// How a commit treats a file that already stands under the final name.
enum class CommitMode {
  Replace,    // the complete file takes its place
  NoReplace,  // the standing file is kept and the temporary removed; checked by the rename itself
};

// An output file's folder, held open while its files are written (POSIX).
struct OutputFolder;

// An output file that appears under its final name only when it is complete. It is written to a
// temporary file in the same folder; Commit() renames it over the target. Without Commit() (an error,
// an early return) the temporary is removed and an earlier file of that name is left as it was.
// Every failure raises IoError with the system's code and the target's path. Creating one removes the
// temporaries of the same name that a killed run left behind; a write-protected target is refused.
// On POSIX the folder is opened once for all of its files being written: temporaries are made,
// removed and renamed through it, so that a folder moved away mid-run still loses its temporaries,
// and a commit into a folder that its path no longer reaches stops with an Error naming the folder.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;

  // Writes all the bytes in one call.
  void Write(std::span<const std::uint8_t> bytes);
  // Writes all the bytes at `offset` from the start of the file, leaving the position of Write as it is
  // (for a header whose counts are known only at the end).
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Closes the complete temporary, which stays locked as a live one, so that the commit has only its
  // rename left: done on the thread that wrote it. Raises the close's error (a write that failed
  // late). On Windows the file stays open until its move, which nothing else can take it for abandoned.
  void Close();
  // Closes the temporary (unless Close did) and renames it to the final path. With NoReplace, a file (or a link, even a
  // dangling one) standing there is never replaced, even when it appears at the last moment: the
  // temporary is removed and Commit returns false.
  bool Commit(CommitMode mode = CommitMode::Replace);

  const std::string& Path() const { return path_; }

 private:
  void Discard() noexcept;

  std::string path_;
  std::string temporaryPath_;
  std::shared_ptr<OutputFolder> folder_;  // POSIX only
  std::string name_;                      // the final name and the temporary's, in the folder
  std::string temporaryName_;
  int fd_ = -1;
  int lockFd_ = -1;          // keeps the temporary locked through the commit
  std::uint64_t ticket_ = 0;  // in the registry of live temporaries
};

// Commits several files together once all of them are complete: each is renamed in turn.
void CommitAll(std::span<OutputFile> files);

}  // namespace vantelor
