/*
 * Reads and writes a one-key subset of the Windows registry text format. A Parser splits the text
 * into lines, then Run checks the header and walks the rest, passing each value line to
 * ParseValueLine, ParseData and, for hex data, ParseHexBytes. These share the line index, which
 * moves on over continuation lines, and the error fields, which Run turns into the result when one
 * of them returns false. FormatRegFile goes the other way and picks for each value the quoted,
 * dword or hex form that its type and bytes allow.
 */
#include "platform/reg_file.h"

#include <cstddef>
#include <unordered_map>

namespace vantelor {
namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
// Under this header the hex bytes of text types are read as UTF-16LE; under the other they are
// taken as they stand.
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::size_t kLineWidth = 80;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Only A to Z change, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through untouched.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The key under which SameValueName finds a name equal.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(s[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 1 to maxDigits hex digits, the whole of `s`.
std::optional<std::uint32_t> ParseHexNumber(std::string_view s, std::size_t maxDigits) {
  // Callers ask for 8 digits at most, which is just what fits in the 32-bit value; a larger limit
  // would let high digits be shifted out.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return value;
}

// Expects a code point up to 10FFFF that is not a surrogate, which Utf16LeToUtf8 sees to. The lead
// byte carries the top bits and each following byte six more: U+00E9 becomes C3 A9.
void AppendUtf8(std::uint32_t cp, std::vector<std::uint8_t>& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<std::uint8_t>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16LE bytes to UTF-8; a lone surrogate becomes U+FFFD.
std::vector<std::uint8_t> Utf16LeToUtf8(const std::vector<std::uint8_t>& in) {
  std::vector<std::uint8_t> out;
  // An odd last byte would be dropped here, so ParseHexBytes refuses such data before it calls.
  const std::size_t units = in.size() / 2;
  auto unit = [&](std::size_t i) { return static_cast<std::uint32_t>(in[2 * i] | (in[2 * i + 1] << 8)); };
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t u = unit(i);
    // The bytes 3D D8 00 DE are the units D83D and DE00, which join into U+1F600. The bound on i
    // comes first, so a high surrogate at the very end never reads past the data.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00), out);
      // The low half has been used already; without this step it would come out again as a lone
      // surrogate.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(0xFFFD, out);
    } else {
      AppendUtf8(u, out);
    }
  }
  return out;
}

bool IsTextType(std::uint32_t type) { return type == RegSz || type == RegExpandSz || type == RegMultiSz; }

// Reads a quoted text starting at s[0] == '"'; `rest` gets what follows the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::string_view& rest, std::string& error) {
  // `rest` is set only on success and `error` only on failure. Characters other than the two
  // escapes are copied as they are.
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      rest = s.substr(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        error = "a backslash in a quoted text must be followed by \\ or \"";
        return std::nullopt;
      }
      c = s[++i];
    }
    out.push_back(c);
  }
  error = "a quoted text has no closing quote";
  return std::nullopt;
}

class Parser {
 public:
  // Splits the text into views, not copies, so the text must outlive the parser.
  explicit Parser(std::string_view text) {
    std::size_t start = 0;
    // The comparison includes the end, so even an empty text yields one empty line and Run can
    // read lines_[0] without a check. A text ending in a newline gets an extra empty line, which
    // Run skips.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }

  // Good for one call: the parsed file is moved out at the end, and the first error stops the
  // parse with no partial file.
  RegParseResult Run() {
    RegParseResult result;
    std::string_view first = lines_[0];
    // A UTF-8 byte order mark would otherwise make the header comparison fail.
    if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
    first = TrimRight(first);
    if (first == kHeader5) {
      unicode_ = true;
    } else if (first != kHeader4) {
      return Fail(1, "the first line must be \"REGEDIT4\" or \"Windows Registry Editor Version 5.00\"");
    }
    file_.KeyLine = 0;
    // The index is a member because ParseHexBytes advances it; the loop then goes on after the
    // last continuation line.
    for (index_ = 1; index_ < lines_.size(); ++index_) {
      std::string_view line = TrimLeft(lines_[index_]);
      const int lineNo = static_cast<int>(index_) + 1;
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        std::string_view t = TrimRight(line);
        // The size check refuses "[]", so a key that was read always has a name.
        if (t.back() != ']' || t.size() < 3) return Fail(lineNo, "a key header must read [KEY]");
        if (t[1] == '-') return Fail(lineNo, "removing a key is not supported");
        if (file_.KeyLine != 0) return Fail(lineNo, "the file holds more than one key");
        file_.KeyName = std::string(t.substr(1, t.size() - 2));
        file_.KeyLine = lineNo;
        continue;
      }
      if (line.front() != '"' && line.front() != '@') return Fail(lineNo, "expected a key header or a value");
      if (file_.KeyLine == 0) return Fail(lineNo, "a value comes before any key header");
      // The line reported may lie below lineNo when the fault is in a continuation line.
      if (!ParseValueLine(line, lineNo)) return Fail(errorLine_, error_);
    }
    result.File = std::move(file_);
    return result;
  }

 private:
  RegParseResult Fail(int line, std::string message) {
    RegParseResult result;
    result.Error = RegParseError{line, std::move(message)};
    return result;
  }

  // Returns false so that a parsing step can record its error and give up in one statement.
  bool SetError(int line, std::string message) {
    errorLine_ = line;
    error_ = std::move(message);
    return false;
  }

  bool ParseValueLine(std::string_view line, int lineNo) {
    RegValue value;
    std::string_view rest;
    // "@" leaves the name empty, and so does a quoted empty name; both mean the same value here,
    // and FormatRegFile writes it as "@".
    if (line.front() == '@') {
      rest = line.substr(1);
    } else {
      std::string error;
      auto name = ParseQuoted(line, rest, error);
      if (!name) return SetError(lineNo, "value name: " + error);
      value.Name = std::move(*name);
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return SetError(lineNo, "expected = after the value name");
    rest = TrimLeft(rest.substr(1));
    if (!ParseData(rest, lineNo, value)) return false;

    // A name seen before replaces the earlier value in its place; the index keeps this linear.
    const auto [seen, added] = indexByName_.try_emplace(UpperAscii(value.Name), file_.Values.size());
    if (!added) {
      // Type and data are replaced, while the place and the first spelling of the name stay:
      // "Size" followed by "SIZE" leaves one value called "Size" with the later data.
      RegValue& old = file_.Values[seen->second];
      old.Type = value.Type;
      old.Data = std::move(value.Data);
      return true;
    }
    file_.Values.push_back(std::move(value));
    return true;
  }

  // The form is chosen by how the data starts. A quoted text, a dword and plain hex fix the type
  // themselves; only the hex(N) form names it.
  bool ParseData(std::string_view data, int lineNo, RegValue& value) {
    if (!data.empty() && data.front() == '"') {
      std::string error;
      std::string_view rest;
      auto text = ParseQuoted(data, rest, error);
      if (!text) return SetError(lineNo, error);
      if (!Trim(rest).empty()) return SetError(lineNo, "unexpected text after the closing quote");
      value.Type = RegSz;
      value.Data.assign(text->begin(), text->end());
      // The closing zero is not written in a quoted text but belongs to the stored data;
      // FormatRegFile takes it off again.
      value.Data.push_back(0);
      return true;
    }
    if (StartsWithNoCase(data, "dword:")) {
      auto number = ParseHexNumber(TrimRight(data.substr(6)), 8);
      if (!number) return SetError(lineNo, "dword: must be followed by up to 8 hex digits");
      value.Type = RegDword;
      // Lowest byte first: dword:00000102 is stored as 02 01 00 00.
      for (int i = 0; i < 4; ++i) value.Data.push_back(static_cast<std::uint8_t>(*number >> (8 * i)));
      return true;
    }
    if (StartsWithNoCase(data, "hex:")) {
      value.Type = RegBinary;
      return ParseHexBytes(data.substr(4), lineNo, value);
    }
    if (StartsWithNoCase(data, "hex(")) {
      std::size_t close = data.find("):");
      if (close == std::string_view::npos) return SetError(lineNo, "hex( must be followed by a type and ):");
      // The type starts after the four characters of "hex(". In "hex(7):00" the closing mark is at
      // 5, so one digit is read. It is hexadecimal too, so hex(10) means type 16.
      auto type = ParseHexNumber(data.substr(4, close - 4), 8);
      if (!type) return SetError(lineNo, "the type in hex(N) must be a hex number");
      value.Type = *type;
      return ParseHexBytes(data.substr(close + 2), lineNo, value);
    }
    if (Trim(data) == "-") return SetError(lineNo, "removing a value is not supported");
    return SetError(lineNo, "unknown kind of value data");
  }

  // Comma-separated bytes, each line but the last ending in "\".
  bool ParseHexBytes(std::string_view first, int lineNo, RegValue& value) {
    // Continuation lines are first joined into one list, so a wrapped value is split at its commas
    // just like an unwrapped one.
    std::string joined;
    std::string_view part = TrimRight(first);
    while (!part.empty() && part.back() == '\\') {
      // The backslash is dropped and the next line's indent trimmed, so "01,\" followed by "  02"
      // joins to "01,02".
      joined.append(part.substr(0, part.size() - 1));
      if (index_ + 1 >= lines_.size()) return SetError(lineNo, "a \\ continuation at the end of the file");
      ++index_;
      // Moves along with the index, so an error found later names the last line read for this
      // value, not its first.
      lineNo = static_cast<int>(index_) + 1;
      part = Trim(lines_[index_]);
    }
    joined.append(part);

    std::string_view list = Trim(joined);
    std::size_t pos = 0;
    while (pos < list.size()) {
      std::size_t comma = list.find(',', pos);
      const bool last = comma == std::string_view::npos;
      std::string_view token = Trim(list.substr(pos, last ? std::string_view::npos : comma - pos));
      // After the last byte this is the end of the list, which stops the loop. A comma at the very
      // end does the same, so "01,02," gives two bytes.
      pos = last ? list.size() : comma + 1;
      if (token.empty() && pos >= list.size() && !last) break;  // a trailing comma
      // An empty item between two commas has no digits and is refused here, as in "01,,02".
      auto byte = ParseHexNumber(token, 2);
      if (!byte) return SetError(lineNo, "hex data must be two-digit hex bytes separated by commas");
      value.Data.push_back(static_cast<std::uint8_t>(*byte));
    }
    // Done only after all lines are joined, since a wrap may fall between the two bytes of one
    // unit. Other types keep their bytes exactly.
    if (unicode_ && IsTextType(value.Type)) {
      if (value.Data.size() % 2 != 0) return SetError(lineNo, "UTF-16 text data has an odd number of bytes");
      value.Data = Utf16LeToUtf8(value.Data);
    }
    return true;
  }

  std::vector<std::string_view> lines_;
  std::unordered_map<std::string, std::size_t> indexByName_;  // upper-cased name -> its place in Values
  std::size_t index_ = 0;
  bool unicode_ = false;
  RegFile file_;
  int errorLine_ = 0;
  std::string error_;
};

// Escapes just the two characters that ParseQuoted accepts after a backslash, so a text comes back
// unchanged.
void AppendQuoted(std::string_view s, std::string& out) {
  out.push_back('"');
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

// A REG_SZ goes out as a quoted text when that reads back to the same bytes: one final zero byte
// and no zero, CR or LF inside.
bool FitsQuoted(const RegValue& value) {
  // Empty data has no final zero to leave out, so it takes the hex form. The loop below stops
  // short of the last byte, whose zero is required rather than forbidden.
  if (value.Type != RegSz || value.Data.empty() || value.Data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < value.Data.size(); ++i) {
    std::uint8_t b = value.Data[i];
    if (b == 0 || b == '\r' || b == '\n') return false;
  }
  return true;
}

// Full lines go to `out`, while the last, unfinished one stays in `line` for the caller to append.
// Empty data leaves just the prefix, which reads back as no bytes.
void AppendHex(const RegValue& value, std::string& line, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (value.Type == RegBinary) {
    line += "hex:";
  } else {
    line += "hex(";
    std::string type;
    std::uint32_t t = value.Type;
    // Digits come out lowest first and are put in front: type 0x1b adds "b", then "1". Running at
    // least once makes type 0 come out as "0" rather than as nothing.
    do {
      type.insert(type.begin(), kDigits[t & 0xF]);
      t >>= 4;
    } while (t != 0);
    line.append(type).append("):");
  }
  for (std::size_t i = 0; i < value.Data.size(); ++i) {
    std::string token{kDigits[value.Data[i] >> 4], kDigits[value.Data[i] & 0xF]};
    if (i + 1 < value.Data.size()) token.push_back(',');
    // Room must stay for the "\" that ends a wrapped line.
    if (i > 0 && line.size() + token.size() + 1 > kLineWidth) {
      out.append(line).append("\\\n");
      line = "  ";
    }
    line += token;
  }
}

}  // namespace

// Lower-casing here and upper-casing in the parser's index touch the same 26 letters, so both
// agree on which names are equal.
bool SameValueName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

RegParseResult ParseRegFile(std::string_view text) { return Parser(text).Run(); }

// Writes the older header on purpose of the data: stored text bytes go out as they are, and under
// the other header ParseRegFile would take them for UTF-16.
std::string FormatRegFile(const RegFile& file) {
  std::string out(kHeader4);
  out += "\n\n";
  // A file that names no key (a header alone) keeps none: "[]" would not read back.
  if (!file.KeyName.empty()) out.append("[").append(file.KeyName).append("]\n");
  for (const RegValue& value : file.Values) {
    std::string line;
    if (value.Name.empty()) {
      line.push_back('@');
    } else {
      AppendQuoted(value.Name, line);
    }
    line.push_back('=');
    if (FitsQuoted(value)) {
      // The size less one leaves out the final zero, which ParseData adds again on reading.
      AppendQuoted(std::string_view(reinterpret_cast<const char*>(value.Data.data()), value.Data.size() - 1), line);
    } else if (value.Type == RegDword && value.Data.size() == 4) {
      static constexpr char kDigits[] = "0123456789abcdef";
      line += "dword:";
      // From the highest byte down, undoing the stored order: 02 01 00 00 is written as 00000102.
      for (int i = 3; i >= 0; --i) {
        line.push_back(kDigits[value.Data[static_cast<std::size_t>(i)] >> 4]);
        line.push_back(kDigits[value.Data[static_cast<std::size_t>(i)] & 0xF]);
      }
    } else {
      AppendHex(value, line, out);
    }
    out.append(line).push_back('\n');
  }
  out += "\n";
  return out;
}

}  // namespace vantelor
