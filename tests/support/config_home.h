#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor::testing {

// Points XDG_CONFIG_HOME at a fresh empty folder for the life of the object, so the settings key
// lives in <folder>/Selvarin/Lumo.reg; the old variable and the folder are restored and removed after.
// On Windows it points the registry's test hook at a fresh scratch key instead (this process and the
// programs it starts keep their keys under it), removed after; StoreFile() then names no real file.
class ScopedConfigHome {
 public:
  ScopedConfigHome();
  ~ScopedConfigHome();
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // Windows: the subkey of the user's HKEY_CURRENT_USER that stands for it during the test.
  const std::string& ScratchKey() const { return scratchKey_; }
  std::filesystem::path StoreFile() const { return dir_ / "Selvarin" / "Lumo.reg"; }

  // Writes the store file: the REGEDIT4 header and the key line, then `valueLines` as given. On Windows
  // the values of those lines go into the settings key.
  void WriteStore(std::string_view valueLines) const;
  // The settings key as REGEDIT4 text: the store file as it stands, or on Windows the key's values.
  std::string StoreText() const;
  // Removes the store (on Windows, every value of the settings key); whether it holds anything.
  void ClearStore() const;
  bool StoreExists() const;
  void WriteRaw(const std::filesystem::path& file, std::string_view text) const;
  static std::string ReadFile(const std::filesystem::path& file);
  // A text as a quoted REGEDIT4 string, for WriteStore lines and for finding a value in StoreText().
  static std::string RegString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
      if (c == '\\' || c == '"') quoted += '\\';
      quoted += c;
    }
    return quoted + "\"";
  }

 private:
  std::filesystem::path dir_;
  bool hadOld_ = false;
  std::string old_;
  std::string scratchKey_;  // Windows: the subkey of HKEY_CURRENT_USER that stands for it
};

}  // namespace vantelor::testing
