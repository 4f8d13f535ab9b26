#pragma once

#include <filesystem>
#include <string>

#include "platform/utf8_path.h"

namespace vantelor::testing {

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Paths as the program takes them: UTF-8 texts (on Windows too, where path::string() is ANSI).
  std::string operator/(const std::string& name) const { return Utf8FromPath(path_ / PathFromUtf8(name)); }
  std::string Str() const { return Utf8FromPath(path_); }

 private:
  std::filesystem::path path_;
};

}  // namespace vantelor::testing
