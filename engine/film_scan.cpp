#include "engine/film_scan.h"

#include "engine/path_text.h"

namespace vantelor {

std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix) {
  return FindFiles(AddBackslash(filmFolder), prefix + "*.bmp");
}

std::unique_ptr<FrameSource> ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host,
                                      const FrameLimits& limits, const FilmKinds& kinds) {
  host.SetProgressPosition(0);
  std::unique_ptr<FrameSource> film = kinds.Open(options, limits);
  frame.CurrentFramePath = film->ScannedFirstPath();
  host.SetStatus("Il y a " + std::to_string(film->ScannedCount()) + " images dans le film");
  return film;
}

}  // namespace vantelor
