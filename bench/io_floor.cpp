// The I/O floor of a conversion: the least any converter of a film can take. Each frame is read with
// one read, and each output file (of the size a conversion writes) is written with one write to a
// temporary name, then renamed; nothing is computed. Frames are shared out among THREADS threads, each
// with buffers of its own, as the batch command shares them among its workers.
//
//   io_floor FILM_FOLDER OUTPUT_FOLDER WIDTH HEIGHT [--pic] [--fits 8|16] [--layers] [--threads N]
//   io_floor FILM.ser OUTPUT_FOLDER WIDTH HEIGHT [--pic] [--fits 8|16] [--ser] [--threads N]
//
// --layers writes three files of each kind per frame, as colour mode 2 does. A SER film has each frame
// read with one pread at its offset; --ser writes every frame into one SER file with one pwrite each,
// renamed once at the end.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

// One output file: a temporary beside the target, one write, then the rename.
void WriteFile(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = target + ".part";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(temporary);
  WriteAll(fd, bytes.data(), bytes.size(), temporary);
  if (::close(fd) != 0) Fail(temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) Fail(target);
}

// One read of the whole frame, into a buffer kept from frame to frame.
void ReadFrame(const std::string& path, std::vector<std::uint8_t>& frame) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail(path);
  struct stat info{};
  if (::fstat(in, &info) != 0) Fail(path);
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (frame.size() < size) frame.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(in, frame.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(path);
    got += static_cast<std::size_t>(n);
  }
  ::close(in);
}

bool EndsWithSer(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".ser";
}

std::int32_t HeaderField(const std::uint8_t* header, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, header + offset, sizeof value);
  return value;
}

void PreadAll(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(path);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
}

void PwriteAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(path);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: io_floor FILM OUTPUT WIDTH HEIGHT [--pic] [--fits 8|16] [--layers] [--threads N]\n");
    return 2;
  }
  const std::string film = argv[1];
  const std::string out = argv[2];
  const std::size_t width = std::strtoul(argv[3], nullptr, 10);
  const std::size_t height = std::strtoul(argv[4], nullptr, 10);
  bool pic = false;
  bool layers = false;
  bool serOut = false;
  int fitsDepth = 0;
  int threads = 1;
  for (int i = 5; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pic") pic = true;
    else if (arg == "--layers") layers = true;
    else if (arg == "--ser") serOut = true;
    else if (arg == "--fits" && i + 1 < argc) fitsDepth = std::atoi(argv[++i]);
    else if (arg == "--threads" && i + 1 < argc) threads = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "io_floor: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }

  std::vector<std::string> names;
  constexpr std::size_t kSerHeader = 178;
  int serIn = -1;
  std::size_t serFrameBytes = 0;
  if (EndsWithSer(film)) {
    serIn = ::open(film.c_str(), O_RDONLY | O_CLOEXEC);
    if (serIn < 0) Fail(film);
    std::uint8_t header[kSerHeader];
    PreadAll(serIn, header, kSerHeader, 0, film);
    const int planes = HeaderField(header, 18) >= 100 ? 3 : 1;
    const int bytes = HeaderField(header, 34) > 8 ? 2 : 1;
    serFrameBytes = static_cast<std::size_t>(HeaderField(header, 26)) * static_cast<std::size_t>(HeaderField(header, 30)) *
                    static_cast<std::size_t>(planes * bytes);
    for (std::int32_t k = 0; k < HeaderField(header, 38); ++k) names.push_back(std::to_string(k + 1).append(".ser"));
  } else {
    DIR* dir = ::opendir(film.c_str());
    if (dir == nullptr) Fail(film);
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name[0] != '.' && EndsWithBmp(name)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
  }
  const std::string serTarget = out + "/film.ser";
  const std::string serTemporary = serTarget + ".part";
  int serFd = -1;
  if (serOut) {
    serFd = ::open(serTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (serFd < 0) Fail(serTemporary);
    const std::vector<std::uint8_t> header(kSerHeader, 0);
    PwriteAll(serFd, header.data(), header.size(), 0, serTemporary);
  }

  const std::size_t picBytes = kPicHeader + 2 * width * height;
  const std::size_t fitsData = width * height * static_cast<std::size_t>(fitsDepth / 8);
  const std::size_t fitsBytes = kBlock * (1 + (fitsData + kBlock - 1) / kBlock);
  const int filesPerKind = layers ? 3 : 1;

  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    std::vector<std::uint8_t> frame;
    const std::vector<std::uint8_t> picFile(pic ? picBytes : 0, 0);
    const std::vector<std::uint8_t> fitsFile(fitsDepth != 0 ? fitsBytes : 0, 0);
    for (std::size_t k = next++; k < names.size(); k = next++) {
      const std::string& name = names[k];
      if (serIn >= 0) {
        if (frame.size() < serFrameBytes) frame.resize(serFrameBytes);
        PreadAll(serIn, frame.data(), serFrameBytes, kSerHeader + k * serFrameBytes, film);
      } else {
        ReadFrame(film + "/" + name, frame);
      }
      if (serFd >= 0) PwriteAll(serFd, frame.data(), width * height, kSerHeader + k * width * height, serTemporary);
      const std::string stem = out + "/" + name.substr(0, name.size() - 4);
      for (int layer = 0; layer < filesPerKind; ++layer) {
        const std::string mark = layers ? std::string("_") + "rgb"[layer] : std::string();
        if (pic) WriteFile(stem + mark + ".pic", picFile);
        if (fitsDepth != 0) WriteFile(stem + mark + ".fit", fitsFile);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  if (serFd >= 0) {
    if (::close(serFd) != 0) Fail(serTemporary);
    if (::rename(serTemporary.c_str(), serTarget.c_str()) != 0) Fail(serTarget);
  }
  return 0;
}
