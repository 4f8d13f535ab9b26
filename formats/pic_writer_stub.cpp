// Placeholder until the PIC writer lands.
#include "formats/pic_writer.h"

namespace vantelor {
void WritePic(const WriterContext&, const std::string&, const std::string&, const std::string&, bool&) {}
void WritePicLayers(const WriterContext&, const std::string&, const std::string&, const std::string&,
                    const std::string&, bool&) {}
}  // namespace vantelor
