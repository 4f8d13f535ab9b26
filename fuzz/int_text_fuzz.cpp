// The integer rule never crashes, and a text it accepts prints back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/int_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto value = vantelor::TryStrToInt(text);
  if (value && vantelor::TryStrToInt(std::to_string(*value)) != value) std::abort();
  return 0;
}
