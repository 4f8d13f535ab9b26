/*
 * Turns system failures into exceptions whose text is ready to show. FromErrno maps an errno to a
 * Windows-style code with CodeForErrno, and the constructor looks up that code's message with
 * MessageFor. ENOSPC, for example, becomes 101 and then "Disk full".
 */
#include "platform/errors.h"

#include <cerrno>

namespace vantelor {

IoError::IoError(int code) : Error(MessageFor(code)), code_(code) {}

IoError IoError::FromErrno(int err, bool creating, std::string path) {
  // The code has to be settled first, because the message is fixed when the base class is built;
  // errno and path are added afterwards.
  IoError error(CodeForErrno(err, creating));
  error.errno_ = err;
  error.SetPath(std::move(path));
  return error;
}

std::string IoError::MessageFor(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

int IoError::CodeForErrno(int err, bool creating) {
  switch (err) {
    case ENOENT: return creating ? 3 : 2;  // a missing folder on create is Windows' "path not found"
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EEXIST: return 5;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return 101;
    case EIO: return 1117;  // ERROR_IO_DEVICE
    // Moved up by 1000 so that a raw errno cannot fall on a code of the message table; MessageFor
    // then shows it as "I/O error" and the number.
    default: return 1000 + err;
  }
}

ConvertError::ConvertError(const std::string& text) : Error("'" + text + "' is not a valid integer value") {}

RangeError::RangeError() : Error("Range check error") {}

BitmapError BitmapError::NotValid(BitmapFault fault) { return BitmapError("Bitmap image is not valid", fault); }

BitmapError BitmapError::CannotOpen(const std::string& path) {
  // The message names the file already.
  return BitmapError("Cannot open file " + path, BitmapFault::None);
}

}  // namespace vantelor
