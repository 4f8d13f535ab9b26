#include <cstdlib>

#include "engine/conversion_options.h"

namespace vantelor {

// Away from Windows the QuickCam software's folder does not exist: the film folder starts in the home.
std::string ConversionOptions::DefaultFilmFolder() {
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home != '\0' ? home : "") + "/QuickCam/film";
}

}  // namespace vantelor
