/*
 * Gives the default film folder, the platform branch being chosen at compile time.
 */
#include "engine/conversion_options.h"

#include <cstdlib>

namespace vantelor {

std::string ConversionOptions::DefaultFilmFolder() {
#ifdef _WIN32
  return "C:\\Program Files\\Connectix\\QuickCam\\film";
#else
  const char* home = std::getenv("HOME");
  // An unset or empty HOME yields "/QuickCam/film".
  return std::string(home != nullptr && *home != '\0' ? home : "") + "/QuickCam/film";
#endif
}

}  // namespace vantelor
