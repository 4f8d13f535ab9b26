#pragma once

#include <string>

#include "engine/conversion_options.h"

namespace vantelor {

struct OutputName {
  std::string NamePart;
  std::string NumberText;
  friend bool operator==(const OutputName&, const OutputName&) = default;
};

// The name part and number text of a frame's outputs. The frame number is read from the name after the
// trimmed input prefix; a name without a number (or with 2147483647) takes `runIndex`.
OutputName NameOutputs(const std::string& frameFileName, const ConversionOptions& options, int runIndex);

}  // namespace vantelor
