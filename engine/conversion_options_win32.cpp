#include "engine/conversion_options.h"

namespace vantelor {

// Where the QuickCam software keeps its films.
std::string ConversionOptions::DefaultFilmFolder() { return "C:\\Program Files\\Connectix\\QuickCam\\film"; }

}  // namespace vantelor
