/*
 * Derives the name part and number text of a frame's outputs from its file name, falling back on
 * the run index when no usable number follows the prefix.
 */
#include "engine/output_names.h"

#include <limits>

#include "engine/path_text.h"
#include "platform/int_text.h"
#include "platform/text.h"

namespace vantelor {
namespace {

std::string BeforeFirstDot(const std::string& text) { return text.substr(0, text.find('.')); }

// The name with as many characters dropped as the prefix has; the search has already matched them.
std::string AfterPrefix(const std::string& name, const std::string& prefix) {
  // Counted in characters, not bytes, so that the cut never splits a UTF-8 sequence, even where
  // prefix and name differ in byte length.
  const std::u32string chars = DecodeUtf8(name);
  const std::size_t skip = DecodeUtf8(prefix).size();
  return skip >= chars.size() ? std::string() : EncodeUtf8(std::u32string_view(chars).substr(skip));
}

}  // namespace

OutputName NameOutputs(const std::string& frameFileName, const ConversionOptions& options, int runIndex) {
  if (options.KeepFrameName) return {BeforeFirstDot(frameFileName), ""};

  // With prefix "img_", "img_0012.pic" leaves "0012", read as 12; its zeros return only through
  // FixedWidth.
  const std::string numberPart = BeforeFirstDot(AfterPrefix(frameFileName, TrimText(options.InputPrefix)));
  std::int32_t number = runIndex;
  // 2147483647 stands for "no number".
  if (const auto value = TryStrToInt(numberPart); value && *value != std::numeric_limits<std::int32_t>::max()) {
    number = *value;
  }
  std::string numberText = std::to_string(number);
  if (options.FixedWidth) numberText = PadWithZeros(numberText, options.NumberWidth);
  return {TrimText(options.OutputPrefix), numberText};
}

}  // namespace vantelor
