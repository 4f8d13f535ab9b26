#include "engine/bmp_folder_source.h"

#include "engine/film_scan.h"
#include "engine/path_text.h"
#include "frames/frame_loader.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {

BmpFolderSource::BmpFolderSource(const std::string& filmFolder, const std::string& typedPrefix,
                                 const FrameLimits& limits)
    : folder_(AddBackslash(filmFolder)), files_(FilmFrames(filmFolder, TrimText(typedPrefix))), limits_(limits) {
  if (TrimText(typedPrefix) != typedPrefix) typedPrefixFiles_ = FilmFrames(filmFolder, typedPrefix);
}

std::string BmpFolderSource::ScannedFirstPath() const {
  return Scanned().empty() ? std::string() : folder_ + Scanned().front().Name;
}

void BmpFolderSource::ShowFirstFrame(FrameState& frame, int colourMode, FrameView& view) const {
  ShowCurrentFrame(frame, colourMode, view, limits_);
}

void BmpFolderSource::LoadFrame(int k, FrameState& frame, int colourMode, FrameView& view) const {
  frame.CurrentFramePath = folder_ + FrameName(k);
  // A frame that vanished since the search would leave the previous frame in memory under its name.
  if (!FileExists(frame.CurrentFramePath)) throw BitmapError::CannotOpen(frame.CurrentFramePath);
  ShowCurrentFrame(frame, colourMode, view, limits_);
  PrepareFrameForSamples(frame, colourMode);
}

}  // namespace vantelor
