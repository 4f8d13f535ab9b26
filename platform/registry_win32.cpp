// The registry on Windows: the real keys under HKEY_CURRENT_USER. Texts are UTF-8 inside the program
// and UTF-16 in the registry.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/registry.h"

namespace vantelor {
namespace {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

class Win32Backend : public RegistryBackend {
 public:
  ~Win32Backend() override { Close(); }

  bool Open(std::string_view path, bool canCreate) override {
    Close();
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

#endif  // _WIN32
