#include "engine/film_scan.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/bmp_folder_source.h"
#include "engine/capture_metadata.h"
#include "engine/capture_timed_source.h"
#include "engine/joined_film_source.h"
#include "engine/path_text.h"
#include "engine/ser_film_source.h"
#include "frames/ser_frame_loader.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace vantelor {
namespace {

// The frames of one film as the scan counts them, with the warning of a salvaged SER file.
int CountFilm(const std::string& film, const ConversionOptions& options, std::string& firstFrame,
              std::vector<std::string>& warnings) {
  if (IsSerFilm(film)) {
    const SerFile file(film, SerDamageOf(options));
    firstFrame = film;
    if (!file.SalvageNote().empty()) {
      warnings.push_back(Utf8FromPath(PathFromUtf8(film).filename()) + " : " + file.SalvageNote());
    }
    return file.FrameCount();
  }
  const std::vector<FoundFile> frames = FilmFrames(film, options.InputPrefix);
  firstFrame = frames.empty() ? std::string() : AddBackslash(film) + frames.front().Name;
  return static_cast<int>(frames.size());
}

std::unique_ptr<FrameSource> OpenOneFilm(const std::string& film, const ConversionOptions& options,
                                         const FrameLimits& limits) {
  std::unique_ptr<FrameSource> source;
  if (IsSerFilm(film)) {
    source = std::make_unique<SerFilmSource>(film, limits, SerDamageOf(options));
  } else {
    source = std::make_unique<BmpFolderSource>(film, TrimText(options.InputPrefix), limits);
  }
  // A film without stamps of its own takes its capture log's times.
  if (!options.UseCaptureLog || source->HasFrameStamps()) return source;
  const std::optional<RunCaptureLog> log = FindCaptureLog(film);
  const std::optional<CaptureSpan> span = log ? CaptureSpanOf(log->Log, *source) : std::nullopt;
  if (!span) return source;
  return std::make_unique<CaptureTimedSource>(std::move(source), *span);
}

// A film's name for the names of its frames: a file's name without its extension, its dots made "_",
// or a folder's last part.
std::string FilmNameOf(const std::string& film) {
  const std::filesystem::path path = PathFromUtf8(film);
  if (IsSerFilm(film)) {
    std::string stem = Utf8FromPath(path.stem());
    std::replace(stem.begin(), stem.end(), '.', '_');
    return stem;
  }
  return Utf8FromPath(path.has_filename() ? path.filename() : path.parent_path().filename());
}

}  // namespace

SerDamage SerDamageOf(const ConversionOptions& options) {
  return options.StrictSer ? SerDamage::Refuse : SerDamage::Salvage;
}

std::vector<std::string> FilmsOf(const ConversionOptions& options) {
  std::vector<std::string> films{options.FilmFolder};
  films.insert(films.end(), options.MoreFilms.begin(), options.MoreFilms.end());
  return films;
}

std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix) {
  return FindFiles(AddBackslash(filmFolder), prefix + "*.bmp");
}

int ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host) {
  host.SetProgressPosition(0);
  std::int64_t count = 0;
  std::vector<std::string> warnings;
  bool first = true;
  for (const std::string& film : FilmsOf(options)) {
    std::string firstFrame;
    count += CountFilm(film, options, firstFrame, warnings);
    if (first) frame.CurrentFramePath = firstFrame;
    first = false;
  }
  if (count > std::numeric_limits<int>::max()) throw RangeError();
  host.SetStatus("Il y a " + std::to_string(count) + " images dans le film");
  for (const std::string& warning : warnings) host.Warn(warning);
  return static_cast<int>(count);
}

std::unique_ptr<FrameSource> OpenFilm(const ConversionOptions& options, const FrameLimits& limits) {
  if (options.MoreFilms.empty()) return OpenOneFilm(options.FilmFolder, options, limits);
  std::vector<std::unique_ptr<FrameSource>> films;
  for (const std::string& film : FilmsOf(options)) films.push_back(OpenOneFilm(film, options, limits));
  return std::make_unique<JoinedFilmSource>(std::move(films), FilmNameOf(options.FilmFolder));
}

}  // namespace vantelor
