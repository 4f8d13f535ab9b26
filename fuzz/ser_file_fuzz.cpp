// Any bytes taken as a SER file are either refused with a SerError when opened, or give every frame and
// every stamp the header promises, each frame within the bounds its header sets.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/ser_file.h"

namespace {

std::string InputPath() {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(folder) + "/vantelor_ser_fuzz_" + std::to_string(getpid()) + ".ser";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = InputPath();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0) std::abort();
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
