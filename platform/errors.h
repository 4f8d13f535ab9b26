#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace vantelor {

// Every failure the user can see is one of these; what() is exactly the text shown.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // The file the failure is about, when one is known. The batch command names it before the message;
  // the window shows the message alone.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

// A failed file operation, carrying the Windows-style error code that picks its message.
class IoError : public Error {
 public:
  explicit IoError(int code);
  // From a failed system call: the code nearest `err`, which is kept for SystemReason().
  static IoError FromErrno(int err, bool creating, std::string path = {});
  int Code() const { return code_; }
  // The POSIX errno behind the code, 0 when there is none.
  int SystemErrno() const { return errno_; }

  // The message table: 2 "File not found", 5 "File access denied", 101 "Disk full", ...
  static std::string MessageFor(int code);
  // The nearest Windows code for a POSIX errno; `creating` tells a missing folder (3) from a missing file (2).
  static int CodeForErrno(int err, bool creating);

 private:
  int code_;
  int errno_ = 0;
};

// "'%s' is not a valid integer value"
class ConvertError : public Error {
 public:
  explicit ConvertError(const std::string& text);
};

// "Range check error"
class RangeError : public Error {
 public:
  RangeError();
};

class RegistryError : public Error {
 public:
  using Error::Error;
};

// Which check refused a BMP file. The user sees one message for all of them; tests and hostile-input
// tools tell them apart.
enum class BitmapFault {
  None,           // not a refusal of the file's contents (e.g. it cannot be opened)
  Unspecified,
  Truncated,      // a read past the end of the data
  Signature,      // not "BM"
  HeaderSize,     // an unknown or cut info header
  Planes,         // planes other than 1
  Dimensions,     // width or height zero, negative or too large
  BitCount,       // bits per pixel we do not read
  Compression,    // a compression we do not read, or one that does not fit the bit count
  PixelOffset,    // the pixels start inside the headers or past the end
  Palette,        // a colour count that the file cannot hold
  PixelData,      // fewer pixel bytes than the rows need
  RleTooLarge,    // more pixels than the RLE data can describe
  RleRun,         // a run past the end of its row or past the last row
  RleDelta,       // a delta move past the frame
  RleEnd,         // the data stops before the end of the bitmap
};

class BitmapError : public Error {
 public:
  BitmapError(const std::string& message, BitmapFault fault) : Error(message), fault_(fault) {}
  static BitmapError NotValid(BitmapFault fault = BitmapFault::Unspecified);  // "Bitmap image is not valid"
  static BitmapError CannotOpen(const std::string& path);                     // "Cannot open file %s"
  BitmapFault Fault() const { return fault_; }

 private:
  BitmapFault fault_;
};

// A film path that no kind of film can be read from (a FIFO, a device, a file of no film kind).
class FilmError : public Error {
 public:
  using Error::Error;
};

// A frame that would take more memory than the run may use, refused before it is read.
class MemoryBudgetError : public Error {
 public:
  using Error::Error;
};

// A SER file that cannot be read or written as one, with its reason in French.
class SerError : public Error {
 public:
  using Error::Error;
};

// An AVI file that cannot be read as a film, with its reason in French.
class AviError : public Error {
 public:
  using Error::Error;
};

}  // namespace vantelor
