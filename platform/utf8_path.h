#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

// Paths are UTF-8 texts inside the program. std::filesystem::path takes and gives narrow strings in the
// system's code page on Windows (an accented name would come back as "?"); through char8_t it takes and
// gives UTF-8 on every platform.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vantelor
