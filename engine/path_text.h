#pragma once

#include <string>
#include <string_view>

namespace vantelor {

// The path with one separator appended unless it already ends in one; an empty path gives the separator.
std::string AddBackslash(std::string_view path);

// The path with every '/' made the system's separator (a '\\' on Windows); unchanged elsewhere.
std::string WithNativeSeparators(std::string path);

// The trimmed text with zeros in front to reach `width`, at most 12 of them.
std::string PadWithZeros(std::string_view text, int width);

}  // namespace vantelor
