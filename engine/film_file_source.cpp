/*
 * Gives a one-file film its frame names, labels and first frame, all from the path and the stem
 * taken from it at construction.
 */
#include "engine/film_file_source.h"

#include <algorithm>

#include "engine/path_text.h"

namespace vantelor {

FilmFileSource::FilmFileSource(const std::string& path) : path_(path), stem_(FilmFileStem(path)) {}

std::string FilmFileSource::FrameName(int k) const {
  // A film of 12000 frames pads to five digits ("_00001"); one of 9999 or fewer keeps four.
  const int width = std::max<int>(4, static_cast<int>(std::to_string(FrameCount()).size()));
  return NamePrefix("") + PadWithZeros(std::to_string(k + 1), width);
}

std::string FilmFileSource::NamePrefix(const std::string&) const { return stem_ + "_"; }

std::string FilmFileSource::FrameLabel(int k) const { return path_ + ", image " + std::to_string(k + 1); }

bool FilmFileSource::LoadFirstFrame(FrameState& frame, int colourMode) const {
  LoadFrame(0, frame, colourMode);
  return true;
}

}  // namespace vantelor
