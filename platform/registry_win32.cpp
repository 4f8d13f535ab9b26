// The registry on Windows: the real keys under HKEY_CURRENT_USER. Texts are UTF-8 inside the program
// and UTF-16 in the registry.
#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "platform/registry.h"
#include "platform/registry_test_root.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

std::wstring Widen(std::string_view text) { return WidenUtf8(text); }
std::string Narrow(const wchar_t* text, std::size_t length) { return NarrowToUtf8(std::wstring_view(text, length)); }

// The test hook: while kRegistryTestRootVariable names a subkey, HKEY_CURRENT_USER is that subkey of
// the user's key for the whole process (and for the programs it starts, which read the same variable).
// Without it, HKEY_CURRENT_USER is the user's own key.
void RedirectCurrentUserForTests() {
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  wchar_t root[512];
  const DWORD length = GetEnvironmentVariableW(WidenUtf8(kRegistryTestRootVariable).c_str(), root, 512);
  if (length == 0) return;
  HKEY scratch = nullptr;
  // Never fall back on the user's own key while a test asked for a scratch one.
  if (length >= 512 || RegCreateKeyExW(HKEY_CURRENT_USER, root, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                       nullptr, &scratch, nullptr) != ERROR_SUCCESS) {
    std::abort();
  }
  RegOverridePredefKey(HKEY_CURRENT_USER, scratch);
  RegCloseKey(scratch);
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

class Win32Backend : public RegistryBackend {
 public:
  ~Win32Backend() override { Close(); }

  bool Open(std::string_view path, bool canCreate) override {
    Close();
    RedirectCurrentUserForTests();
    std::wstring widePath = Widen(path);
    HKEY key = nullptr;
    LONG rc;
    if (canCreate) {
      rc = RegCreateKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    } else {
      rc = RegOpenKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    }
    if (rc != ERROR_SUCCESS) return false;
    key_ = key;
    return true;
  }

  void Close() override {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = nullptr;
  }

  bool IsOpen() const override { return key_ != nullptr; }

  std::optional<RegValue> Query(std::string_view name) const override {
    std::wstring wideName = Widen(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    std::vector<std::uint8_t> data(size);
    if (size > 0 &&
        RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    data.resize(size);
    RegValue value{std::string(name), type, {}};
    if (IsText(type)) {
      std::wstring wide(data.size() / 2, L'\0');
      for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
      }
      std::string text = Narrow(wide.data(), wide.size());
      value.Data.assign(text.begin(), text.end());
      if (value.Data.empty() || value.Data.back() != 0) value.Data.push_back(0);
    } else {
      value.Data = std::move(data);
    }
    return value;
  }

  bool Set(const RegValue& value) override {
    std::wstring wideName = Widen(value.Name);
    std::vector<std::uint8_t> bytes;
    if (IsText(value.Type)) {
      std::wstring wide = Widen(std::string_view(reinterpret_cast<const char*>(value.Data.data()), value.Data.size()));
      for (wchar_t c : wide) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
      }
    } else {
      bytes = value.Data;
    }
    return RegSetValueExW(key_, wideName.c_str(), 0, value.Type, bytes.empty() ? nullptr : bytes.data(),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeRegistryBackend() { return std::make_unique<Win32Backend>(); }

}  // namespace vantelor
