// The registry away from Windows: each key is one REGEDIT4 text file under the user's configuration
// folder, "Software\Selvarin\Lumo" being ${XDG_CONFIG_HOME:-$HOME/.config}/Selvarin/Lumo.reg.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/registry.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  return "";
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

enum class ReadResult { Ok, Missing, Unreadable, NotRegular, TooLarge };

// Far more than the store's few values need; a larger file is not one we wrote.
constexpr std::size_t kMaxStoreBytes = std::size_t{1} << 20;

// `why` tells the reason when the result is Unreadable. The open does not block (a FIFO would wait for
// a writer) and only a regular file is read; no more than kMaxStoreBytes + 1 bytes are ever read. A store
// that is no regular file or too large is broken as one that does not parse is: moved aside on a save.
ReadResult ReadWholeFile(const std::string& path, std::string& text, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    why = std::strerror(errno);
    return ReadResult::Unreadable;
  }
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadResult::NotRegular;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      ::close(fd);
      return ReadResult::Unreadable;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxStoreBytes) {
      ::close(fd);
      return ReadResult::TooLarge;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

class FileBackend : public RegistryBackend {
 public:
  bool Open(std::string_view path, bool canCreate) override {
    Close();
    std::vector<std::string> parts = SplitKeyPath(path);
    std::string home = ConfigHome();
    if (parts.empty() || home.empty()) return false;
    // "Software" is the configuration folder itself.
    std::size_t first = SameValueName(parts.front(), "Software") && parts.size() > 1 ? 1 : 0;
    fs::path file = home;
    for (std::size_t i = first; i + 1 < parts.size(); ++i) file /= parts[i];
    file /= parts.back() + ".reg";
    std::string keyName = std::string(kRoot);
    for (const std::string& part : parts) keyName += "\\" + part;

    std::string text;
    std::string why;
    RegParseResult parsed;
    switch (ReadWholeFile(file.string(), text, why)) {
      case ReadResult::Missing: {
        if (!canCreate) return false;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) return false;
        path_ = file.string();
        contents_ = RegFile{keyName, 0, {}};
        open_ = true;
        if (!Save()) {
          Close();
          return false;
        }
        return true;
      }
      case ReadResult::Unreadable:
        // Not ours to replace; without create the user must learn why the settings are gone.
        if (canCreate) return false;
        throw RegistryError("Cannot read settings file " + file.string() + ": " + why);
      case ReadResult::NotRegular:
        parsed.Error = RegParseError{0, "not a regular file"};
        break;
      case ReadResult::TooLarge:
        parsed.Error = RegParseError{0, "larger than " + std::to_string(kMaxStoreBytes >> 20) + " MiB"};
        break;
      case ReadResult::Ok:
        parsed = ParseRegFile(text);
        break;
    }

    if (parsed.Ok() && parsed.File.KeyLine != 0 && !SameValueName(parsed.File.KeyName, keyName)) {
      parsed.Error = RegParseError{parsed.File.KeyLine, "the key is not " + keyName};
    }
    if (!parsed.Ok()) {
      if (!canCreate) {
        const std::string where = parsed.Error->Line > 0 ? ", line " + std::to_string(parsed.Error->Line) : "";
        throw RegistryError("Cannot read settings file " + file.string() + where + ": " + parsed.Error->Message);
      }
      // Treated as missing; the broken file is kept aside when it is first replaced.
      keepBroken_ = true;
      parsed.File = RegFile{};
    }
    contents_ = std::move(parsed.File);
    contents_.KeyName = keyName;
    path_ = file.string();
    open_ = true;
    return true;
  }

  void Close() override {
    open_ = false;
    keepBroken_ = false;
    contents_ = RegFile{};
    path_.clear();
  }

  bool IsOpen() const override { return open_; }

  std::optional<RegValue> Query(std::string_view name) const override {
    for (const RegValue& value : contents_.Values) {
      if (SameValueName(value.Name, name)) return value;
    }
    return std::nullopt;
  }

  // Every write is saved at once, so a failure is reported for the value that caused it.
  bool Set(const RegValue& value) override {
    std::vector<RegValue> before = contents_.Values;
    bool replaced = false;
    for (RegValue& old : contents_.Values) {
      if (SameValueName(old.Name, value.Name)) {
        old.Type = value.Type;
        old.Data = value.Data;
        replaced = true;
        break;
      }
    }
    if (!replaced) contents_.Values.push_back(value);
    if (Save()) return true;
    contents_.Values = std::move(before);
    return false;
  }

 private:
  // Writes the whole key to a temporary beside the file and renames it over the file, so the store
  // is always either the old or the new one.
  bool Save() {
    std::string text = FormatRegFile(contents_);
    // Hidden, so that a save cut short leaves nothing in sight.
    const std::size_t slash = path_.rfind('/');
    std::string temp = path_.substr(0, slash + 1) + "." + path_.substr(slash + 1) + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && keepBroken_) {
      ok = ::rename(path_.c_str(), (path_ + ".bad").c_str()) == 0 || errno == ENOENT;
      if (ok) keepBroken_ = false;
    }
    if (ok) ok = ::rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
  }

  bool open_ = false;
  bool keepBroken_ = false;
  std::string path_;
  RegFile contents_;
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeRegistryBackend() { return std::make_unique<FileBackend>(); }

}  // namespace vantelor
