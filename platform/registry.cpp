/*
 * Converts strings, 32-bit integers and flags to the type and bytes a backend stores, and back
 * again with type checks. The one backend owned here also holds the open-key state, so a key must
 * be opened before values are used. With no key open, a string reads as empty and a value counts
 * as absent, while integer reads and all writes throw.
 */
#include "platform/registry.h"

#include <algorithm>

#include "platform/errors.h"

namespace vantelor {
namespace {

RegistryError ErrorFor(const char* what, std::string_view name) {
  return RegistryError(std::string(what) + " for '" + std::string(name) + "'");
}

// Lowest byte first whatever the host's byte order: 258 (0x102) gives 02 01 00 00.
std::vector<std::uint8_t> DwordBytes(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

Registry::Registry() : backend_(MakeRegistryBackend()) {}

// The backend must not be null: even the destructor calls through it.
Registry::Registry(std::unique_ptr<RegistryBackend> backend) : backend_(std::move(backend)) {}

Registry::~Registry() { CloseKey(); }

bool Registry::OpenKey(std::string_view path, bool canCreate) {
  // Closing first keeps a failed open from leaving the previous key in use.
  CloseKey();
  return backend_->Open(path, canCreate);
}

void Registry::CloseKey() {
  if (backend_->IsOpen()) backend_->Close();
}

bool Registry::ValueExists(std::string_view name) const {
  return backend_->IsOpen() && backend_->Query(name).has_value();
}

std::string Registry::ReadString(std::string_view name) const {
  if (!backend_->IsOpen()) return "";
  std::optional<RegValue> value = backend_->Query(name);
  if (!value) return "";
  if (value->Type != RegSz && value->Type != RegExpandSz) throw ErrorFor("Invalid data type", name);
  // Without a zero byte, the whole data is returned.
  auto end = std::find(value->Data.begin(), value->Data.end(), std::uint8_t{0});
  return std::string(value->Data.begin(), end);
}

std::int32_t Registry::ReadInteger(std::string_view name) const {
  std::optional<RegValue> value;
  if (backend_->IsOpen()) value = backend_->Query(name);
  // The data is fetched into a 4-byte buffer before its type is looked at, so a longer value of any
  // type fails the fetch.
  if (!value || value->Data.size() > 4) throw ErrorFor("Failed to get data", name);
  if (value->Type != RegDword) throw ErrorFor("Invalid data type", name);
  std::uint32_t bits = 0;
  // Data shorter than 4 bytes leaves the upper bits zero: 34 12 gives 0x1234, while FE FF FF FF
  // ends up as -2.
  for (std::size_t i = 0; i < value->Data.size(); ++i) bits |= static_cast<std::uint32_t>(value->Data[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

bool Registry::ReadBool(std::string_view name) const { return ReadInteger(name) != 0; }

void Registry::Write(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
  // The open check comes first, so Set is never called without a key.
  if (!backend_->IsOpen() || !backend_->Set(RegValue{std::string(name), type, std::move(data)})) {
    throw ErrorFor("Failed to set data", name);
  }
}

void Registry::WriteString(std::string_view name, std::string_view value) {
  std::vector<std::uint8_t> data(value.begin(), value.end());
  data.push_back(0);
  Write(name, RegSz, std::move(data));
}

void Registry::WriteInteger(std::string_view name, std::int32_t value) {
  Write(name, RegDword, DwordBytes(static_cast<std::uint32_t>(value)));
}

void Registry::WriteBool(std::string_view name, bool value) { Write(name, RegDword, DwordBytes(value ? 1 : 0)); }

}  // namespace vantelor
