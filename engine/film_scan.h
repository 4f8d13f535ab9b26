#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/frame_source.h"
#include "engine/run_host.h"
#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "platform/dir_search.h"
#include "platform/ser_file.h"

namespace vantelor {

// The frames of the film whose names begin with `prefix` (taken as it is) and end in ".bmp".
std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix);

// How a SER film whose size does not fit its header is read: salvaged, or refused with StrictSer.
SerDamage SerDamageOf(const ConversionOptions& options);

// The films of a run: FilmFolder, then MoreFilms.
std::vector<std::string> FilmsOf(const ConversionOptions& options);

// Counts the film's frames (those of every film of the run), points CurrentFramePath at the first one (or empties it; at the SER file
// for a SER film), resets the progress bar and writes "Il y a N images dans le film", after a warning
// for a salvaged SER film. Returns the count. A damaged SER file throws SerError.
int ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host);

// The film that FilmFolder names: a SER file (IsSerFilm) or a folder of BMP frames chosen by the
// input prefix, with its capture log's times when it has no stamps of its own (UseCaptureLog); with
// MoreFilms, all of them joined (JoinedFilmSource). Frames past `limits` are refused when loaded.
std::unique_ptr<FrameSource> OpenFilm(const ConversionOptions& options, const FrameLimits& limits);

}  // namespace vantelor
