#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// Registry value types, with the numbers Windows gives them.
enum RegType : std::uint32_t {
  RegNone = 0,
  RegSz = 1,
  RegExpandSz = 2,
  RegBinary = 3,
  RegDword = 4,
  RegMultiSz = 7,
};

// One value as the registry holds it: texts are their UTF-8 bytes followed by one zero byte,
// a REG_DWORD is 4 bytes little-endian.
struct RegValue {
  std::string Name;
  std::uint32_t Type = RegNone;
  std::vector<std::uint8_t> Data;
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

// One key of an exported registry file, its values in file order.
struct RegFile {
  std::string KeyName;  // e.g. "HKEY_CURRENT_USER\Software\Selvarin\Lumo"; empty when the file has no key
  int KeyLine = 0;      // the line of the [key] header, 0 when there is none
  std::vector<RegValue> Values;
};

struct RegParseError {
  int Line = 0;  // 1-based line where the text stops making sense
  std::string Message;
};

struct RegParseResult {
  RegFile File;
  std::optional<RegParseError> Error;
  bool Ok() const { return !Error.has_value(); }
};

// Reads the text of an exported registry file ("REGEDIT4" or "Windows Registry Editor Version 5.00"
// header, one [key], then "name"=data lines). Data may be a quoted text, dword:, hex: or hex(N): with
// "\" line continuations; LF and CRLF line ends are both read. In a version 5.00 file the hex data of
// text types (1, 2, 7) is UTF-16LE and is turned into UTF-8. No I/O; any input gives a result.
RegParseResult ParseRegFile(std::string_view text);

// Writes a REGEDIT4 file in UTF-8 with LF line ends that ParseRegFile reads back to the same values.
// Long hex data is wrapped at 80 columns as regedit does. Without a KeyName only the header is written
// (values need a key to read back).
std::string FormatRegFile(const RegFile& file);

// Value names are compared as the registry does, without regard to (ASCII) letter case.
bool SameValueName(std::string_view a, std::string_view b);

}  // namespace vantelor
