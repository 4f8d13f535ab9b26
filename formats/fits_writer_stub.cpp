// Placeholder until the FITS writer lands.
#include "formats/fits_writer.h"

namespace vantelor {
void WriteFits(const WriterContext&, const std::string&, const std::string&, const std::string&, bool&) {}
void WriteFitsLayers(const WriterContext&, const std::string&, const std::string&, const std::string&,
                     const std::string&, bool&) {}
}  // namespace vantelor
