#include "engine/frame_selection.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/int_text.h"
#include "platform/text.h"

namespace vantelor {
namespace {

int NumberOr(const std::string& text, int otherwise) {
  const std::string trimmed = TrimText(text);
  return trimmed.empty() ? otherwise : StrToInt(trimmed);
}

}  // namespace

FrameSelection::FrameSelection(const ConversionOptions& options, int frameCount) {
  const int first = NumberOr(options.FramesFromText, 1);
  const int last = NumberOr(options.FramesToText, frameCount);
  step_ = NumberOr(options.FramesStepText, 1);
  whole_ = TrimText(options.FramesFromText).empty() && TrimText(options.FramesToText).empty() &&
           TrimText(options.FramesStepText).empty();
  if (first < 1 || step_ < 1 || last < 0) throw RangeError();
  first_ = first - 1;
  const int end = std::min(last, frameCount);  // past the last frame: up to the film's end
  count_ = end < first ? 0 : (end - first) / step_ + 1;
}

}  // namespace vantelor
