#pragma once

#include <string>

#include "formats/writer_context.h"

namespace vantelor {

void WritePic(const WriterContext& context, const std::string& path, const std::string& dateText,
               const std::string& timeText, bool& Continue);
void WritePicLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                     const std::string& dateText, const std::string& timeText, bool& Continue);

}  // namespace vantelor
