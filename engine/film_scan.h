#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/film_kinds.h"
#include "engine/frame_source.h"
#include "engine/run_host.h"
#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "platform/dir_search.h"

namespace vantelor {

// The frames of the film whose names begin with `prefix` (taken as it is) and end in ".bmp".
std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix);

// The films of a run: FilmFolder, then MoreFilms.
std::vector<std::string> FilmsOf(const ConversionOptions& options);

// Opens the film that FilmFolder names through the table of film kinds (with MoreFilms, every film of
// the run, joined in a JoinedFilmSource; a film without stamps of its own takes its capture log's
// times unless UseCaptureLog is off), counts its frames, points CurrentFramePath at the first one (or
// empties it; at the film file for a film file), resets the progress bar and writes "Il y a N images
// dans le film", then the film's warnings (a salvaged SER file). Returns the film, for showing its
// first frame and for the run: frames past `limits` are refused when loaded. A damaged SER file throws
// SerError, a damaged or compressed AVI file AviError, a path of no film kind FilmError.
// ScanFilm's two steps apart, for a run that looks at the film's frames before anything is shown:
// the film opened (and listed) once, then what the scan shows of it.
std::unique_ptr<FrameSource> OpenFilm(const ConversionOptions& options, const FrameLimits& limits,
                                      const FilmKinds& kinds);
void ReportScan(const FrameSource& film, FrameState& frame, RunHost& host);

std::unique_ptr<FrameSource> ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host,
                                      const FrameLimits& limits = {},
                                      const FilmKinds& kinds = FilmKinds::Standard());

}  // namespace vantelor
