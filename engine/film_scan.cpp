#include "engine/film_scan.h"

#include "engine/path_text.h"

namespace vantelor {

std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix) {
  return FindFiles(AddBackslash(filmFolder), prefix + "*.bmp");
}

int ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host) {
  host.SetProgressPosition(0);
  const std::vector<FoundFile> frames = FilmFrames(options.FilmFolder, options.InputPrefix);
  frame.CurrentFramePath = frames.empty() ? std::string() : AddBackslash(options.FilmFolder) + frames.front().Name;
  const int count = static_cast<int>(frames.size());
  host.SetStatus("Il y a " + std::to_string(count) + " images dans le film");
  return count;
}

}  // namespace vantelor
