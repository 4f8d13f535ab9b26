#pragma once

#include <string>
#include <string_view>

namespace vantelor {

// Texts are UTF-8 inside the program. A trimmed text has every character of code 0 to 32 removed
// from both ends.
std::string TrimText(std::string_view text);

// The bytes of a text in Windows-1252, for file formats with 8-bit text fields; a character that
// Windows-1252 lacks becomes "?". Invalid UTF-8 bytes also become "?".
std::string ToWindows1252(std::string_view utf8);

// A text of 8-bit Windows-1252 bytes as UTF-8; the five bytes that code page leaves unassigned
// become "?".
std::string FromWindows1252(std::string_view bytes);

// Printable ASCII (32 to 126) for FITS headers: accented Latin letters become their base letter,
// anything else outside that range becomes "?".
std::string ToFitsAscii(std::string_view utf8);

// The code points of a UTF-8 text; each invalid byte gives U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// Upper case of a code point for ordering names as Windows does (Latin letters only).
char32_t UpperForOrder(char32_t c);

}  // namespace vantelor
