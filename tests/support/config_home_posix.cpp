/*
 * Gives a test its own settings folder through XDG_CONFIG_HOME and reads and writes the store file
 * below it. The variable belongs to the whole process, so nested objects must end in reverse order
 * for each to restore what it found.
 */
#include "tests/support/config_home.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantelor::testing {

ScopedConfigHome::ScopedConfigHome() {
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vantelor-config-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // hadOld_ tells a variable set to an empty text from one not set at all.
  if (const char* old = ::getenv("XDG_CONFIG_HOME")) {
    hadOld_ = true;
    old_ = old;
  }
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
  if (hadOld_) {
    ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ScopedConfigHome::WriteStore(std::string_view valueLines) const {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n";
  text += valueLines;
  WriteRaw(StoreFile(), text);
}

std::string ScopedConfigHome::StoreText() const { return ReadFile(StoreFile()); }

void ScopedConfigHome::ClearStore() const { std::filesystem::remove(StoreFile()); }

bool ScopedConfigHome::StoreExists() const { return std::filesystem::exists(StoreFile()); }

void ScopedConfigHome::WriteRaw(const std::filesystem::path& file, std::string_view text) const {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A file that cannot be opened reads as an empty text.
std::string ScopedConfigHome::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vantelor::testing
