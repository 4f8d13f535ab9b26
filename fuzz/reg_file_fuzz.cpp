// Any text handed to the settings file parser gives a result: either values, which the writer turns
// into a file that reads back to the same key and values, or an error on one of the text's lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vantelor::RegParseResult parsed = vantelor::ParseRegFile(text);
  if (!parsed.Ok()) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    const int line = parsed.Error->Line;
    if (line < 1 || static_cast<std::size_t>(line) > lines || parsed.Error->Message.empty()) std::abort();
    return 0;
  }
  const vantelor::RegParseResult again = vantelor::ParseRegFile(vantelor::FormatRegFile(parsed.File));
  if (!again.Ok()) std::abort();
  if (again.File.KeyName != parsed.File.KeyName || again.File.Values != parsed.File.Values) std::abort();
  return 0;
}
