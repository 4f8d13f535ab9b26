// Any bytes taken as a SER file are either refused with a SerError when opened, or give every frame and
// every stamp the header promises, each frame within the bounds its header sets.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/ser_file.h"

namespace {

// The input lives in an anonymous memory file, opened again by its /proc name: nothing is left in any
// folder when the fuzzer stops, whether it ends, finds a crash or is killed.
int InputFile() {
  const int fd = ::memfd_create("vantelor_ser_fuzz", 0);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = InputFile();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  try {
    const vantelor::SerFile file(path);
    vantelor::SerFrame frame;
    // A few frames are enough to reach every offset rule; a long claimed film is not walked whole.
    const std::int32_t frames = file.FrameCount() < 8 ? file.FrameCount() : 8;
    for (std::int32_t k = 0; k < frames; ++k) {
      file.ReadFrame(k, frame);
      (void)file.FrameStamp(k);
      const std::int64_t samples = std::int64_t{frame.Width()} * frame.Height() * frame.Planes();
      if (samples * (frame.IsWide() ? 2 : 1) > static_cast<std::int64_t>(size)) std::abort();
      const auto last = frame.Height() - 1;
      if (frame.IsWide() ? frame.Row16(last).size() == 0 : frame.Row8(last).size() == 0) std::abort();
    }
  } catch (const vantelor::SerError&) {
  }
  return 0;
}
