// Any bytes taken as an AVI file are either refused with an AviError when opened, or give every frame
// the index promises, each within the size its header sets, or a broken frame refused as a BMP is.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/avi_file.h"
#include "platform/errors.h"

namespace {

std::string InputPath() {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(folder) + "/vantelor_avi_fuzz_" + std::to_string(getpid()) + ".avi";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = InputPath();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0) std::abort();
  try {
    const vantelor::AviFile file(path);
    // Frames start after one another within the file: no more of them than it has bytes.
    if (static_cast<std::size_t>(file.FrameCount()) > size) std::abort();
    vantelor::Bitmap picture;
    vantelor::SerFrame frame;
    std::vector<std::uint8_t> bytes;
    const std::int32_t frames = file.FrameCount() < 8 ? file.FrameCount() : 8;
    for (std::int32_t k = 0; k < frames; ++k) {
      for (const bool colour : {false, true}) {
        try {
          file.ReadFrame(k, picture, frame, bytes, colour);
        } catch (const vantelor::BitmapError&) {
          continue;
        }
        if (picture.Width() != file.Format().Width || picture.Height() != file.Format().Height) std::abort();
        if (frame.Width() != picture.Width() || frame.Height() != picture.Height()) std::abort();
        if (bytes.size() > size) std::abort();
        if (picture.ScanLine(picture.Height() - 1).size() < 3 * static_cast<std::size_t>(picture.Width())) std::abort();
        if (frame.IsWide() && frame.Row16(frame.Height() - 1).size() == 0) std::abort();
      }
      (void)file.NanosecondsBeforeEnd(k);
    }
  } catch (const vantelor::AviError&) {
  }
  return 0;
}
