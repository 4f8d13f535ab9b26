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

// The film's stem: the last part of the film's path, without a film file's extension (one the table of
// film kinds knows: "m42" for a folder m42, "lune" for lune.ser); "film" when the path has none.
std::string FilmStem(const std::string& filmPath);

// Whether two paths name the same file as far as their texts tell (separators and letter case aside).
bool SamePathText(const std::string& a, const std::string& b);
// A film file's name without its folder and extension, each dot turned into "_" so that a name kept as
// the output's name is not cut at its first dot ("lune.2024.ser" gives "lune_2024").
std::string FilmFileStem(const std::string& path);

}  // namespace vantelor
