#include "engine/film_scan.h"

#include "engine/avi_film_source.h"
#include "engine/bmp_folder_source.h"
#include "engine/path_text.h"
#include "engine/ser_film_source.h"
#include "frames/avi_frame_loader.h"
#include "frames/ser_frame_loader.h"
#include "platform/text.h"

namespace vantelor {

std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix) {
  return FindFiles(AddBackslash(filmFolder), prefix + "*.bmp");
}

int ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host) {
  host.SetProgressPosition(0);
  if (IsSerFilm(options.FilmFolder) || IsAviFilm(options.FilmFolder)) {
    const int count = IsSerFilm(options.FilmFolder) ? SerFile(options.FilmFolder).FrameCount()
                                                    : AviFile(options.FilmFolder).FrameCount();
    frame.CurrentFramePath = options.FilmFolder;
    host.SetStatus("Il y a " + std::to_string(count) + " images dans le film");
    return count;
  }
  const std::vector<FoundFile> frames = FilmFrames(options.FilmFolder, options.InputPrefix);
  frame.CurrentFramePath = frames.empty() ? std::string() : AddBackslash(options.FilmFolder) + frames.front().Name;
  const int count = static_cast<int>(frames.size());
  host.SetStatus("Il y a " + std::to_string(count) + " images dans le film");
  return count;
}

std::unique_ptr<FrameSource> OpenFilm(const ConversionOptions& options, const FrameLimits& limits) {
  if (IsSerFilm(options.FilmFolder)) return std::make_unique<SerFilmSource>(options.FilmFolder, limits);
  if (IsAviFilm(options.FilmFolder)) return std::make_unique<AviFilmSource>(options.FilmFolder, limits);
  return std::make_unique<BmpFolderSource>(options.FilmFolder, TrimText(options.InputPrefix), limits);
}

}  // namespace vantelor
