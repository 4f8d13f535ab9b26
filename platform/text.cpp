/*
 * Converts texts between UTF-8, Windows-1252 and plain ASCII, with UTF-32 code points as the
 * middle step. DecodeUtf8 feeds both narrowing conversions, and FromWindows1252 widens its bytes
 * and hands them to EncodeUtf8. Bad input is replaced, not reported: DecodeUtf8 puts U+FFFD, which
 * the narrowing conversions then turn into "?" like other characters they cannot express. The
 * functions share only constant tables, so they can be called in any order.
 */
#include "platform/text.h"

#include <array>

namespace vantelor {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Base letters of U+00C0..U+00FF; "?" where there is none (x, ÷, Æ, æ, Ð, ð, Þ, þ, ß are spelt out).
constexpr std::string_view kLatin1Base =
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiii"
    "dnooooo/ouuuuyty";

// Tries printable ASCII, then the spelt-out cases, then the two tables by position. For é (U+00E9)
// the index is 0xE9 - 0xC0 = 41, which holds "e". Control characters fall through to "?", and one
// character can give two, as Æ gives "AE".
std::string AsciiFor(char32_t c) {
  if (c >= 32 && c <= 126) return std::string(1, static_cast<char>(c));
  switch (c) {
    case 0xC6: return "AE";
    case 0xE6: return "ae";
    case 0xDF: return "ss";
    case 0xDE: return "Th";
    case 0xFE: return "th";
    case 0x152: return "OE";
    case 0x153: return "oe";
    case 0x160: return "S";
    case 0x161: return "s";
    case 0x17D: return "Z";
    case 0x17E: return "z";
    case 0x178: return "Y";
    case 0x2018:
    case 0x2019: return "'";
    case 0x201C:
    case 0x201D: return "\"";
    case 0x2013:
    case 0x2014: return "-";
    case 0xA0: return " ";
    default: break;
  }
  if (c >= 0xC0 && c <= 0xFF) {
    const char base = kLatin1Base[c - 0xC0];
    // "x" and "/" only hold the places of × and ÷ in the table; both signs go on to "?".
    if (base != 'x' && base != '/') return std::string(1, base);
  }
  // Latin Extended-A: pairs of upper and lower case letters whose base letter is plain ASCII.
  static constexpr std::string_view kExtendedA =
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  // Position alone ties a letter to its code point, U+0100 to U+017F, so a missing letter would
  // shift those after it.
  static_assert(kExtendedA.size() == 128);
  if (c >= 0x100 && c < 0x100 + kExtendedA.size()) return std::string(1, kExtendedA[c - 0x100]);
  return "?";
}

}  // namespace

// Bytes are compared as unsigned: where char is signed, those of accented letters would be
// negative and be trimmed as blanks. A text of blanks alone gives an empty one.
std::string TrimText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string FromWindows1252(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    // Only 0x80 to 0x9F need the table: 0x80 gives U+20AC and the unassigned 0x81 gives "?". Other
    // bytes equal their code points.
    const char32_t high = b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : 0;
    text.push_back(b >= 0x80 && b < 0xA0 ? (high != 0 ? high : U'?') : static_cast<char32_t>(b));
  }
  return EncodeUtf8(text);
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // Stays 0 for a byte that cannot start a character, such as a lone continuation byte.
    int length = 0;
    char32_t c = 0;
    if (b < 0x80) {
      length = 1;
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      c = b & 0x07;
    }
    // A character cut off by the end of the text is invalid, which also keeps the loop below
    // inside the text.
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, and are refused.
    if (valid && (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
    if (!valid) {
      out.push_back(0xFFFD);
      // Skips one byte only, so that a valid character after a broken lead byte survives: E2 41
      // gives U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Picks the shortest form by value: U+20AC becomes E2 82 AC. Code points are not checked here, so
// the caller must pass valid ones.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : DecodeUtf8(utf8)) {
    // U+0080 to U+009F must not pass straight through, since Windows-1252 gives those bytes to
    // other characters; the search below finds no match and leaves "?".
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char byte = '?';
    for (std::size_t i = 0; i < kHigh1252.size(); ++i) {
      if (kHigh1252[i] != 0 && kHigh1252[i] == c) byte = static_cast<char>(0x80 + i);
    }
    out.push_back(byte);
  }
  return out;
}

std::string ToFitsAscii(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : DecodeUtf8(utf8)) out += AsciiFor(c);
  return out;
}

char32_t UpperForOrder(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // ÷ (0xF7) is left out because 32 less would turn it into ×.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // The capital of ÿ lies outside Latin-1, so no fixed offset reaches it.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && (c & 1) && c != 0x131 && c != 0x138 && c != 0x149) return c - 1;
  return c;
}

}  // namespace vantelor
