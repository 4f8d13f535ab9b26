#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantelor {

// The one rule for turning a text into a 32-bit signed integer: optional leading blanks, then an
// optional "+" or "-" and decimal digits, or, without a sign, hexadecimal digits after "$", "x" or
// "0x" (x in either case). Nothing may follow the digits and the value must fit in 32 bits; hexadecimal
// values up to FFFFFFFF read as their two's complement.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// The same, throwing ConvertError ("'%s' is not a valid integer value") when the text is no integer.
std::int32_t StrToInt(std::string_view text);

}  // namespace vantelor
