#include <cerrno>

#include "platform/errors.h"
#include "platform/scratch_file.h"

namespace vantelor {

std::FILE* OpenScratchFile() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw IoError::FromErrno(errno, true, ScratchFolder());
  return file;
}

// The C library's tmpfile takes no folder from the environment.
std::string ScratchFolder() { return P_tmpdir; }

}  // namespace vantelor
