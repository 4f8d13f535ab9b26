#include "engine/path_text.h"

#include <algorithm>

#include "platform/dir_search.h"
#include "platform/text.h"

namespace vantelor {

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != kPathSeparator) out += kPathSeparator;
  return out;
}

std::string WithNativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  return path;
}

std::string PadWithZeros(std::string_view text, int width) {
  std::string trimmed = TrimText(text);
  const long long missing = static_cast<long long>(width) - static_cast<long long>(trimmed.size());
  if (missing <= 0) return trimmed;
  return std::string(static_cast<std::size_t>(std::min(missing, 12LL)), '0') + trimmed;
}

}  // namespace vantelor
