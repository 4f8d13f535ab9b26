#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace vantelor {

// `text` with every control character shown as an escape (\n, \r, \t, \e, \xHH), so that a file name
// can neither split a line nor drive the terminal. C1 controls (U+0080 to U+009F) are escaped too.
std::string EscapeControls(std::string_view text);

// The text after "vantelor-convert: " for an error: the file it is about first when one is known, the
// system's reason after a bare "I/O error N", control characters escaped.
std::string ErrorText(const std::exception& error);

}  // namespace vantelor
