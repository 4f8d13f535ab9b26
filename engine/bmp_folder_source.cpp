#include "engine/bmp_folder_source.h"

#include "engine/film_scan.h"
#include "engine/path_text.h"
#include "frames/frame_loader.h"
#include "platform/errors.h"

namespace vantelor {

BmpFolderSource::BmpFolderSource(const std::string& filmFolder, const std::string& prefix,
                                 const FrameLimits& limits)
    : folder_(AddBackslash(filmFolder)), files_(FilmFrames(filmFolder, prefix)), limits_(limits) {}

void BmpFolderSource::LoadFrame(int k, FrameState& frame, int colourMode, FrameView& view) const {
  frame.CurrentFramePath = folder_ + FrameName(k);
  // A frame that vanished since the search would leave the previous frame in memory under its name.
  if (!FileExists(frame.CurrentFramePath)) throw BitmapError::CannotOpen(frame.CurrentFramePath);
  ShowCurrentFrame(frame, colourMode, view, limits_);
  PrepareFrameForSamples(frame, colourMode);
}

std::vector<std::string> BmpFolderSource::InputFiles() const {
  std::vector<std::string> paths;
  paths.reserve(files_.size());
  for (const FoundFile& file : files_) paths.push_back(folder_ + file.Name);
  return paths;
}

}  // namespace vantelor
