// The I/O floor of a conversion: reads every frame of a film whole and writes output files of the
// sizes a conversion writes, with the same writes (the header, then one write per PIC row; one write per
// FITS block), computing nothing. What it takes is the least any converter of this film can take.
//
//   io_floor FILM_FOLDER OUTPUT_FOLDER WIDTH HEIGHT [--pic] [--fits 8|16] [--layers] [--atomic]
//
// --layers writes three files of each kind per frame, as colour mode 2 does; --atomic writes each file
// under a temporary name and renames it, as the batch command does.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 2880;
constexpr std::size_t kPicHeader = 290;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "io_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(path);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool EndsWithBmp(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".bmp";
}

struct Output {
  bool Atomic = false;

  int Open(const std::string& path) const {
    const std::string name = Atomic ? path + ".part" : path;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Fail(name);
    return fd;
  }
  void Close(int fd, const std::string& path) const {
    if (::close(fd) != 0) Fail(path);
    if (Atomic && ::rename((path + ".part").c_str(), path.c_str()) != 0) Fail(path);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: io_floor FILM OUTPUT WIDTH HEIGHT [--pic] [--fits 8|16] [--layers] [--atomic]\n");
    return 2;
  }
  const std::string film = argv[1];
  const std::string out = argv[2];
  const std::size_t width = std::strtoul(argv[3], nullptr, 10);
  const std::size_t height = std::strtoul(argv[4], nullptr, 10);
  bool pic = false;
  bool layers = false;
  int fitsDepth = 0;
  Output output;
  for (int i = 5; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pic") pic = true;
    else if (arg == "--layers") layers = true;
    else if (arg == "--atomic") output.Atomic = true;
    else if (arg == "--fits" && i + 1 < argc) fitsDepth = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "io_floor: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }

  std::vector<std::string> names;
  DIR* dir = ::opendir(film.c_str());
  if (dir == nullptr) Fail(film);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name[0] != '.' && EndsWithBmp(name)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());

  const std::size_t picRow = 2 * width;
  const std::size_t fitsBytes = width * height * static_cast<std::size_t>(fitsDepth / 8);
  const std::size_t fitsBlocks = 1 + (fitsBytes + kBlock - 1) / kBlock;
  const int filesPerKind = layers ? 3 : 1;
  std::vector<std::uint8_t> frame(1 << 20);
  std::vector<std::uint8_t> bytes(std::max(kBlock, std::max(kPicHeader, picRow)), 0);

  for (const std::string& name : names) {
    const std::string path = film + "/" + name;
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail(path);
    std::size_t size = 0;
    while (true) {
      if (size == frame.size()) frame.resize(2 * frame.size());
      const ssize_t n = ::read(in, frame.data() + size, frame.size() - size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(path);
      if (n == 0) break;
      size += static_cast<std::size_t>(n);
    }
    ::close(in);

    const std::string stem = out + "/" + name.substr(0, name.size() - 4);
    for (int layer = 0; layer < filesPerKind; ++layer) {
      const std::string mark = layers ? std::string("_") + "rgb"[layer] : std::string();
      if (pic) {
        const std::string target = stem + mark + ".pic";
        const int fd = output.Open(target);
        WriteAll(fd, bytes.data(), kPicHeader, target);
        for (std::size_t r = 0; r < height; ++r) WriteAll(fd, bytes.data(), picRow, target);
        output.Close(fd, target);
      }
      if (fitsDepth != 0) {
        const std::string target = stem + mark + ".fit";
        const int fd = output.Open(target);
        for (std::size_t b = 0; b < fitsBlocks; ++b) WriteAll(fd, bytes.data(), kBlock, target);
        output.Close(fd, target);
      }
    }
  }
  return 0;
}
