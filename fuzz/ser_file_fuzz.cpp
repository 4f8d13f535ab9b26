// Any bytes taken as a SER file, read strictly or salvaged, are either refused with a SerError when
// opened, or give every frame and every stamp they count, each frame within the bounds its header sets.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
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
  // Refused or salvaged, a file that opens reads every frame it counts: the first few and the last
  // (a long claimed film is not walked whole), and their stamps, without a read past its end.
  for (const vantelor::SerDamage damage : {vantelor::SerDamage::Refuse, vantelor::SerDamage::Salvage}) {
    std::optional<vantelor::SerFile> opened;
    try {
      opened.emplace(path, damage);
    } catch (const vantelor::SerError&) {
      continue;
    }
    const vantelor::SerFile& file = *opened;
    vantelor::SerFrame frame;
    const std::int32_t count = file.FrameCount();
    for (std::int32_t k = 0; k < count; k = k < 7 ? k + 1 : (k == count - 1 ? count : count - 1)) {
      file.ReadFrame(k, frame);
      (void)file.FrameStamp(k);
      const std::int64_t samples = std::int64_t{frame.Width()} * frame.Height() * frame.Planes();
      if (samples * (frame.IsWide() ? 2 : 1) > static_cast<std::int64_t>(size)) std::abort();
      const auto last = frame.Height() - 1;
      if (frame.IsWide() ? frame.Row16(last).size() == 0 : frame.Row8(last).size() == 0) std::abort();
    }
  }
  return 0;
}
