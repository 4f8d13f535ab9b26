#pragma once

#include <stdexcept>
#include <string>

namespace vantelor {

// Every failure the user can see is one of these; what() is exactly the text shown.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed file operation, carrying the Windows-style error code that picks its message.
class IoError : public Error {
 public:
  explicit IoError(int code);
  int Code() const { return code_; }

  // The message table: 2 "File not found", 5 "File access denied", 101 "Disk full", ...
  static std::string MessageFor(int code);
  // The nearest Windows code for a POSIX errno; `creating` tells a missing folder (3) from a missing file (2).
  static int CodeForErrno(int err, bool creating);

 private:
  int code_;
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

class BitmapError : public Error {
 public:
  using Error::Error;
  static BitmapError NotValid();                          // "Bitmap image is not valid"
  static BitmapError CannotOpen(const std::string& path);  // "Cannot open file %s"
};

// A SER file that cannot be read or written as one, with its reason in French.
class SerError : public Error {
 public:
  using Error::Error;
};

}  // namespace vantelor
