/*
 * Opens the run's films as one frame source and reports it to the host. Each path goes through the
 * table of kinds and may be wrapped to take its times from a capture log; several films are then
 * joined under a name made from the first. ScanFilm opens before it reports, so a film that fails
 * to open leaves CurrentFramePath as it was.
 */
#include "engine/film_scan.h"

#include <algorithm>
#include <filesystem>

#include "engine/capture_metadata.h"
#include "engine/capture_timed_source.h"
#include "engine/joined_film_source.h"
#include "engine/path_text.h"
#include "platform/utf8_path.h"

namespace vantelor {
namespace {

// One film of the run; without stamps of its own it takes its capture log's times.
std::unique_ptr<FrameSource> OpenOneFilm(const std::string& path, const ConversionOptions& options,
                                         const FrameLimits& limits, const FilmKinds& kinds) {
  std::unique_ptr<FrameSource> film = kinds.OpenPath(path, options, limits);
  // The film's own stamps win: when it has them, no log is looked for.
  if (!options.UseCaptureLog || film->HasFrameStamps()) return film;
  const std::optional<RunCaptureLog> log = FindCaptureLog(path);
  // Worked out while film still owns the source, which is moved into the wrapper below. Without a
  // log, or without a span from it, the film is returned as opened.
  const std::optional<CaptureSpan> span = log ? CaptureSpanOf(log->Log, *film) : std::nullopt;
  if (!span) return film;
  return std::make_unique<CaptureTimedSource>(std::move(film), *span);
}

// A film's name for the names of its frames: a film file's name without its kind's extension, its dots
// made "_", or a folder's last part.
std::string FilmNameOf(const std::string& path, const FilmKinds& kinds) {
  const std::filesystem::path film = PathFromUtf8(path);
  // A path that ends in a separator has no filename, so "films/jupiter/" takes its parent's last
  // part, "jupiter".
  std::string name = Utf8FromPath(film.has_filename() ? film.filename() : film.parent_path().filename());
  // Only a regular file loses its extension: a folder called "mars.ser" keeps its name whole, dot
  // included.
  if (PathTypeOf(path) != PathType::RegularFile) return name;
  name = kinds.WithoutFilmExtension(name);
  // Must follow the removal of the extension, whose dot would otherwise no longer match: "a.b.ser"
  // becomes "a.b", then "a_b".
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

}  // namespace

std::vector<std::string> FilmsOf(const ConversionOptions& options) {
  std::vector<std::string> films{options.FilmFolder};
  films.insert(films.end(), options.MoreFilms.begin(), options.MoreFilms.end());
  return films;
}

std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix) {
  return FindFiles(AddBackslash(filmFolder), prefix + "*.bmp");
}

std::unique_ptr<FrameSource> OpenFilm(const ConversionOptions& options, const FrameLimits& limits,
                                      const FilmKinds& kinds) {
  if (options.MoreFilms.empty()) return OpenOneFilm(options.FilmFolder, options, limits, kinds);
  std::vector<std::unique_ptr<FrameSource>> films;
  for (const std::string& path : FilmsOf(options)) films.push_back(OpenOneFilm(path, options, limits, kinds));
  return std::make_unique<JoinedFilmSource>(std::move(films), FilmNameOf(options.FilmFolder, kinds));
}

void ReportScan(const FrameSource& film, FrameState& frame, RunHost& host) {
  frame.CurrentFramePath = film.ScannedFirstPath();
  host.SetStatus("Il y a " + std::to_string(film.ScannedCount()) + " images dans le film");
  for (const std::string& warning : film.ScanWarnings()) host.Warn(warning);
}

std::unique_ptr<FrameSource> ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host,
                                      const FrameLimits& limits, const FilmKinds& kinds) {
  host.SetProgressPosition(0);
  std::unique_ptr<FrameSource> film = OpenFilm(options, limits, kinds);
  ReportScan(*film, frame, host);
  return film;
}

}  // namespace vantelor
