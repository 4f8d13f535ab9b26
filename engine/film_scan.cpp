#include "engine/film_scan.h"

#include "engine/bmp_folder_source.h"
#include "engine/path_text.h"
#include "engine/ser_film_source.h"
#include "frames/ser_frame_loader.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace vantelor {

SerDamage SerDamageOf(const ConversionOptions& options) {
  return options.StrictSer ? SerDamage::Refuse : SerDamage::Salvage;
}

std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix) {
  return FindFiles(AddBackslash(filmFolder), prefix + "*.bmp");
}

int ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host) {
  host.SetProgressPosition(0);
  if (IsSerFilm(options.FilmFolder)) {
    const SerFile film(options.FilmFolder, SerDamageOf(options));
    const int count = film.FrameCount();
    frame.CurrentFramePath = options.FilmFolder;
    host.SetStatus("Il y a " + std::to_string(count) + " images dans le film");
    if (!film.SalvageNote().empty()) {
      host.Warn(Utf8FromPath(PathFromUtf8(options.FilmFolder).filename()) + " : " + film.SalvageNote());
    }
    return count;
  }
  const std::vector<FoundFile> frames = FilmFrames(options.FilmFolder, options.InputPrefix);
  frame.CurrentFramePath = frames.empty() ? std::string() : AddBackslash(options.FilmFolder) + frames.front().Name;
  const int count = static_cast<int>(frames.size());
  host.SetStatus("Il y a " + std::to_string(count) + " images dans le film");
  return count;
}

std::unique_ptr<FrameSource> OpenFilm(const ConversionOptions& options, const FrameLimits& limits) {
  if (IsSerFilm(options.FilmFolder)) {
    return std::make_unique<SerFilmSource>(options.FilmFolder, limits, SerDamageOf(options));
  }
  return std::make_unique<BmpFolderSource>(options.FilmFolder, TrimText(options.InputPrefix), limits);
}

}  // namespace vantelor
