#include <cerrno>

#include "platform/errors.h"
#include "platform/scratch_file.h"

namespace vantelor {

std::FILE* OpenScratchFile() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw IoError(IoError::CodeForErrno(errno, true));
  return file;
}

}  // namespace vantelor
