#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reg_file.h"

namespace vantelor {

// Where a Registry keeps its values: the Windows registry, or one .reg text file per key elsewhere.
class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // False when the key is missing (and not to be created) or cannot be created.
  virtual bool Open(std::string_view path, bool canCreate) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The value's type and bytes; texts come as UTF-8 with a final zero byte.
  virtual std::optional<RegValue> Query(std::string_view name) const = 0;
  // Stores the value, replacing any of that name whatever its type; false when that fails.
  virtual bool Set(const RegValue& value) = 0;
};

// The platform's backend, rooted at the current user's keys.
std::unique_ptr<RegistryBackend> MakeRegistryBackend();

// Typed values under one key of HKEY_CURRENT_USER, with the registry's own checks and messages.
// Failures raise RegistryError: "Invalid data type for '%s'", "Failed to get data for '%s'",
// "Failed to set data for '%s'", with the value's name for %s.
class Registry {
 public:
  Registry();
  explicit Registry(std::unique_ptr<RegistryBackend> backend);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Opens `path` (e.g. "Software\Selvarin\Lumo"), creating it and the keys above it when canCreate.
  // Returns false, raising nothing, when the key is missing or cannot be created. A stored key that
  // cannot be read raises RegistryError when opened without canCreate; with canCreate it opens empty.
  bool OpenKey(std::string_view path, bool canCreate);
  void CloseKey();

  bool ValueExists(std::string_view name) const;

  // REG_SZ or REG_EXPAND_SZ (unexpanded), up to the first zero byte; "" when the value is missing.
  std::string ReadString(std::string_view name) const;
  void WriteString(std::string_view name, std::string_view value);  // as REG_SZ

  // REG_DWORD, signed.
  std::int32_t ReadInteger(std::string_view name) const;
  void WriteInteger(std::string_view name, std::int32_t value);

  // REG_DWORD, any non-zero number is true; written as 1 or 0.
  bool ReadBool(std::string_view name) const;
  void WriteBool(std::string_view name, bool value);

 private:
  void Write(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);

  std::unique_ptr<RegistryBackend> backend_;
};

}  // namespace vantelor
