#pragma once

#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/run_host.h"
#include "frames/frame_state.h"
#include "platform/dir_search.h"

namespace vantelor {

// The frames of the film whose names begin with `prefix` (taken as it is) and end in ".bmp".
std::vector<FoundFile> FilmFrames(const std::string& filmFolder, const std::string& prefix);

// Counts the film's frames, points CurrentFramePath at the first one (or empties it), resets the
// progress bar and writes "Il y a N images dans le film". Returns the count.
int ScanFilm(const ConversionOptions& options, FrameState& frame, RunHost& host);

}  // namespace vantelor
