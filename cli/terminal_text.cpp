/*
 * Makes text fit to be shown on one terminal line. ErrorText assembles its message according to
 * the dynamic type of the exception and escapes it as the last step, so the path and the system's
 * reason are covered too.
 */
#include "cli/terminal_text.h"

#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace vantelor {

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [&out](unsigned char c) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", c);
    out += code;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Each `continue` here moves the byte loop on, past the tests below.
    switch (c) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case 0x1B: out += "\\e"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      // In UTF-8 the C1 controls are the byte C2 followed by 80 to 9F: U+009B becomes \xc2\x9b,
      // both bytes being consumed. C2 A0, a no-break space, passes unchanged, as do other
      // multi-byte characters.
      hex(c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      hex(c);
      hex(static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string ErrorText(const std::exception& error) {
  std::string text = error.what();
  const auto* io = dynamic_cast<const IoError*>(&error);
  // The reason is added only to the standard message for the code, so a message with wording of
  // its own stays as it was thrown.
  if (io != nullptr && io->SystemErrno() != 0 && text == IoError::MessageFor(io->Code()) &&
      text.rfind("I/O error ", 0) == 0) {
    text += std::string(" (") + std::strerror(io->SystemErrno()) + ")";
  }
  if (const auto* ours = dynamic_cast<const Error*>(&error); ours != nullptr && !ours->Path().empty()) {
    text = ours->Path() + ": " + text;
  }
  return EscapeControls(text);
}

}  // namespace vantelor
