#pragma once

#include <optional>
#include <string>

#include "engine/conversion_options.h"
#include "engine/frame_source.h"
#include "engine/capture_timed_source.h"
#include "formats/writer_context.h"
#include "platform/capture_log.h"

namespace vantelor {

// The capture log a run uses: its file's name (for the status line) and what it says.
struct RunCaptureLog {
  std::string Name;
  CaptureLog Log;
};

// The log beside a film; nothing when there is none or it holds no line we know.
std::optional<RunCaptureLog> FindCaptureLog(const std::string& filmPath);

// Fills the options' empty observer, instrument and telescope texts (blanks count as empty): from the
// log (Observer, Camera, Scope), then from the film's own header. A typed text always wins.
void FillTextsFromCaptureLog(const CaptureLog& log, const FilmTexts& header, ConversionOptions& options);

// Without a log: the film's own observer, instrument and telescope (a SER header's) fill the boxes left
// empty; a box or flag that is not empty wins.
void FillTextsFromFilmHeader(const FilmTexts& header, ConversionOptions& options);

// The log's part of the writers' settings: its exposure where none was given (the precise time cards'
// EXPTIME and DATE-END, or a card of its own), and its cards for GAIN, FILTER and binning.
void AddCaptureLogCards(const CaptureLog& log, WriterSettings& settings);

// The log's frame times, for a film without stamps of its own: from Start(UT) to End(UT) over the
// log's frame count (the film's when the log has none).
std::optional<CaptureSpan> CaptureSpanOf(const CaptureLog& log, const FrameSource& film);

}  // namespace vantelor
