// The settings of a test on Windows: a scratch key that the registry's test hook puts in place of
// HKEY_CURRENT_USER, so that no test reads or writes the user's own settings.
#include <windows.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/reg_file.h"
#include "platform/registry_test_root.h"
#include "platform/win32_support.h"
#include "tests/support/config_home.h"
#include "tests/support/temp_dir.h"

namespace vantelor::testing {
namespace {

// Appended to the scratch key, this is where the settings lie while the scratch key stands for
// HKEY_CURRENT_USER.
constexpr const wchar_t* kSettingsKey = L"Software\\Selvarin\\Lumo";

void SetVariable(const std::string& name, const std::string& value) {
  // A null value deletes the variable, which is how the destructor takes the hook away.
  SetEnvironmentVariableW(WidenUtf8(name).c_str(), value.empty() ? nullptr : WidenUtf8(value).c_str());
}

// The settings key under the scratch key of the user's own HKEY_CURRENT_USER, whatever the hook did.
HKEY OpenSettingsKey(const std::string& scratchKey) {
  // A null key ends any mapping of HKEY_CURRENT_USER. With one in force, the path below would be
  // looked up inside the scratch key instead of under the user's own root.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  HKEY key = nullptr;
  const std::wstring path = WidenUtf8(scratchKey) + L"\\" + kSettingsKey;
  // Opens the key or creates it with its missing parents, so it exists afterwards even when empty.
  // The caller closes the handle.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot open the scratch settings key");
  }
  return key;
}

// A RegValue holds strings as UTF-8, the registry as UTF-16 with the low byte first: the bytes 41
// 00 become 41 00 00 00. Other types pass unchanged.
std::vector<std::uint8_t> RegistryBytes(const RegValue& value) {
  if (value.Type != RegSz && value.Type != RegExpandSz && value.Type != RegMultiSz) return value.Data;
  const std::wstring wide = WidenUtf8(std::string_view(reinterpret_cast<const char*>(value.Data.data()), value.Data.size()));
  std::vector<std::uint8_t> bytes;
  for (const wchar_t c : wide) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

// The way back from RegistryBytes. An odd last byte is dropped, and a terminator is added where
// the stored string has none: 41 00 alone becomes 41, then 41 00. Empty string data gives a single
// 0.
std::vector<std::uint8_t> ProgramBytes(DWORD type, const std::vector<std::uint8_t>& data) {
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return data;
  std::wstring wide(data.size() / 2, L'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::string text = NarrowToUtf8(wide);
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
  return bytes;
}

}  // namespace

ScopedConfigHome::ScopedConfigHome() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const TempDir probe;  // a fresh random name, also the folder that Dir() gives
  // probe ends with this constructor, so dir_ borrows only its name and, with the suffix, becomes
  // a separate folder that lasts as long as the object.
  dir_ = probe.Path();
  dir_ += ".config";
  std::filesystem::create_directories(dir_);
  // The process id keeps test programs running at once apart, the random number the objects within
  // one process.
  scratchKey_ = "Software\\Vantelor tests\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(random());
  SetVariable(kRegistryTestRootVariable, scratchKey_);
  // Creates the settings key at once, so that a test starts from an empty one.
  RegCloseKey(OpenSettingsKey(scratchKey_));
}

ScopedConfigHome::~ScopedConfigHome() {
  // The variable and the mapping go first, so that the deletions find the scratch key by its path
  // under the user's real root.
  SetVariable(kRegistryTestRootVariable, "");
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  // RegDeleteKeyW refuses a key that has subkeys, so the tree below is emptied before it.
  RegDeleteTreeW(HKEY_CURRENT_USER, WidenUtf8(scratchKey_).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, WidenUtf8(scratchKey_).c_str());
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ScopedConfigHome::WriteStore(std::string_view valueLines) const {
  const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n" + std::string(valueLines);
  // Parsing comes before any change to the key, so lines that are not valid throw and leave the
  // old values in place.
  const RegParseResult parsed = ParseRegFile(text);
  if (!parsed.Ok()) throw std::invalid_argument("WriteStore: not REGEDIT4 lines: " + std::string(valueLines));
  // The lines replace the whole key, as they replace the whole file elsewhere.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, (WidenUtf8(scratchKey_) + L"\\" + kSettingsKey).c_str());
  const HKEY key = OpenSettingsKey(scratchKey_);
  for (const RegValue& value : parsed.File.Values) {
    const std::vector<std::uint8_t> bytes = RegistryBytes(value);
    RegSetValueExW(key, WidenUtf8(value.Name).c_str(), 0, value.Type, bytes.empty() ? nullptr : bytes.data(),
                   static_cast<DWORD>(bytes.size()));
  }
  RegCloseKey(key);
}

std::string ScopedConfigHome::StoreText() const {
  const HKEY key = OpenSettingsKey(scratchKey_);
  RegFile file;
  // The text names the key as the program knows it, not the scratch path, to match the heading
  // that WriteStore takes.
  file.KeyName = "HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo";
  // Each value takes two calls, one for its type and size and one for its data. The loop ends at
  // the first index for which the query fails, normally the one past the last value.
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<std::uint8_t> data(size);
    // The first call has overwritten nameLength with the length of the name, so the buffer's full
    // size is set again.
    nameLength = 256;
    RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.empty() ? nullptr : data.data(), &size);
    data.resize(size);
    file.Values.push_back(RegValue{NarrowToUtf8(std::wstring_view(name, nameLength)), type, ProgramBytes(type, data)});
  }
  RegCloseKey(key);
  return FormatRegFile(file);
}

void ScopedConfigHome::ClearStore() const {
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, (WidenUtf8(scratchKey_) + L"\\" + kSettingsKey).c_str());
  // The key is made anew without values, which is why StoreExists() counts values and does not ask
  // whether the key is there.
  RegCloseKey(OpenSettingsKey(scratchKey_));
}

bool ScopedConfigHome::StoreExists() const {
  const HKEY key = OpenSettingsKey(scratchKey_);
  DWORD values = 0;
  // A failed query counts as an empty store.
  const bool any = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                    nullptr, nullptr, nullptr) == ERROR_SUCCESS && values > 0;
  RegCloseKey(key);
  return any;
}

// Writes a plain file even here; the settings key is left as it is.
void ScopedConfigHome::WriteRaw(const std::filesystem::path& file, std::string_view text) const {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ScopedConfigHome::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vantelor::testing
