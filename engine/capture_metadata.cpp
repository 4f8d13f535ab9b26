/*
 * Brings what a capture log says into a run: the descriptive texts, the exposure and header cards,
 * and a time span for films without stamps. Each step gives way to what is already there, be it a
 * typed text, a given exposure or the film's own stamps.
 */
#include "engine/capture_metadata.h"

#include <filesystem>

#include "formats/fits_capture_cards.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace vantelor {
namespace {

// Blanks count as missing in all three texts, but the one chosen is copied with its blanks
// untrimmed.
void Fill(std::string& text, const std::string& fromLog, const std::string& fromHeader) {
  if (!TrimText(text).empty()) return;
  if (!TrimText(fromLog).empty()) {
    text = fromLog;
  } else if (!TrimText(fromHeader).empty()) {
    text = fromHeader;
  }
}

}  // namespace

std::optional<RunCaptureLog> FindCaptureLog(const std::string& filmPath) {
  const std::string path = CaptureLogPathFor(filmPath);
  if (path.empty()) return std::nullopt;
  const std::filesystem::path film = PathFromUtf8(filmPath);
  // A path ending in a separator has no file name, so the folder's name is taken from its parent
  // path: "films/lune/" gives "lune".
  const std::string filmName = Utf8FromPath(film.has_filename() ? film.filename() : film.parent_path().filename());
  std::optional<CaptureLog> log = ReadCaptureLog(path, filmName);
  if (!log) return std::nullopt;
  return RunCaptureLog{Utf8FromPath(PathFromUtf8(path).filename()), std::move(*log)};
}

void FillTextsFromCaptureLog(const CaptureLog& log, const FilmTexts& header, ConversionOptions& options) {
  Fill(options.Observer, log.Observer, header.Observer);
  Fill(options.Instrument, log.Camera, header.Instrument);
  Fill(options.Telescope, log.Telescope, header.Telescope);
}

void FillTextsFromFilmHeader(const FilmTexts& header, ConversionOptions& options) {
  Fill(options.Observer, std::string(), header.Observer);
  Fill(options.Instrument, std::string(), header.Instrument);
  Fill(options.Telescope, std::string(), header.Telescope);
}

void AddCaptureLogCards(const CaptureLog& log, WriterSettings& settings) {
  // Must be read before the next line, which may store the log's exposure in the same field; read
  // later, it would take that for a given one and drop it from the cards.
  const bool given = settings.Exposure.has_value();
  if (settings.PreciseTime && !given && log.Exposure) settings.Exposure = log.Exposure;
  CaptureLog cards = log;
  // A given exposure wins: with precise time its own EXPTIME card is there, without it none is written.
  if (given) cards.Exposure.reset();
  // The second argument is worked out after the fill above, so it is also true when the exposure
  // has just come from the log.
  settings.CaptureCards = CaptureLogCards(cards, settings.PreciseTime && settings.Exposure.has_value());
}

std::optional<CaptureSpan> CaptureSpanOf(const CaptureLog& log, const FrameSource& film) {
  // An end equal to the start is accepted and gives all frames the same time. The log's frame
  // count goes before the film's: with 101 frames logged over 10 s the step is 0.1 s, even if the
  // film holds only 50.
  if (film.HasFrameStamps() || !log.Start || !log.End || *log.End < *log.Start) return std::nullopt;
  return CaptureSpan{*log.Start, *log.End, log.FrameCount.value_or(film.FrameCount())};
}

}  // namespace vantelor
