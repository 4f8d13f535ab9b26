#pragma once

#include <array>
#include <string>

namespace vantelor {

inline constexpr const char* kPicExtension = ".pic";
inline constexpr const char* kFitsExtension = ".fit";

// The file of a single-file writer: the output path (with its number text) and the extension.
inline std::string SingleFilePath(const std::string& path, const std::string& extension) { return path + extension; }

// The red, green and blue files of a layer writer: the layer's mark goes between the name part and
// the number text.
inline std::array<std::string, 3> LayerFilePaths(const std::string& path, const std::string& numberText,
                                                 const std::string& extension) {
  return {path + "_r" + numberText + extension, path + "_g" + numberText + extension,
          path + "_b" + numberText + extension};
}

}  // namespace vantelor
