#pragma once
// The name order and wildcard match of the film search, shared by its POSIX and Windows forms.

#include <string>

namespace vantelor {

// A name's key: its UTF-16 code units after upper-casing, as NTFS orders names.
std::u16string NameOrderKey(const std::string& name);

// Whether `name`'s key matches `pattern`'s ("*" any run, "?" one unit).
bool KeysMatch(const std::u16string& pattern, const std::u16string& name);

}  // namespace vantelor
