#pragma once

#include <string>

#include "formats/writer_context.h"

namespace vantelor {

void WriteFits(const WriterContext& context, const std::string& path, const std::string& dateText,
               const std::string& timeText, bool& Continue);
void WriteFitsLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                     const std::string& dateText, const std::string& timeText, bool& Continue);

}  // namespace vantelor
