/*
 * Lists the folder when the source is made and answers names, times and counts from those lists,
 * reading images only on demand. The frames converted come from files_, while the scan's count and
 * first frame come from Scanned(), which is the same list unless the typed prefix had surrounding
 * blanks.
 */
#include "engine/bmp_folder_source.h"

#include "engine/film_scan.h"
#include "engine/path_text.h"
#include "frames/frame_loader.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {

BmpFolderSource::BmpFolderSource(const std::string& filmFolder, const std::string& typedPrefix,
                                 const FrameLimits& limits)
    : folder_(AddBackslash(filmFolder)), files_(FilmFrames(filmFolder, TrimText(typedPrefix))), limits_(limits) {
  // Left unset when the prefixes agree, so that Scanned() falls back to files_. A list that is set
  // but empty still counts: the scan then reports no frames although files_ may hold some.
  if (TrimText(typedPrefix) != typedPrefix) typedPrefixFiles_ = FilmFrames(filmFolder, typedPrefix);
}

std::string BmpFolderSource::ScannedFirstPath() const {
  return Scanned().empty() ? std::string() : folder_ + Scanned().front().Name;
}

bool BmpFolderSource::FirstShownIsFrameZero() const {
  // Names are compared because the two lists may come from separate searches; if either is empty
  // there is no match.
  return !files_.empty() && !Scanned().empty() && Scanned().front().Name == files_.front().Name;
}

void BmpFolderSource::PrepareFirstFrame(FrameState& frame, int colourMode) const {
  PrepareFrameForSamples(frame, colourMode);
}

bool BmpFolderSource::LoadFirstFrame(FrameState& frame, int colourMode) const {
  // The caller must have put the path in the frame already. A file that is gone gives false here,
  // before the loader is tried.
  if (!FileExists(frame.CurrentFramePath)) return false;
  LoadBmpFrame(frame, frame.CurrentFramePath, colourMode, limits_);
  if (!Scanned().empty()) frame.RecordedTime = Scanned().front().LastWriteTime;
  return true;
}

void BmpFolderSource::LoadFrame(int k, FrameState& frame, int colourMode) const {
  // k must lie between 0 and FrameCount() - 1, since the list is indexed without a check.
  frame.CurrentFramePath = folder_ + FrameName(k);
  LoadBmpFrame(frame, frame.CurrentFramePath, colourMode, limits_);
  frame.RecordedTime = RecordedTime(k);
  PrepareFrameForSamples(frame, colourMode);
}

std::vector<std::string> BmpFolderSource::InputFiles() const {
  std::vector<std::string> paths;
  paths.reserve(files_.size());
  for (const FoundFile& file : files_) paths.push_back(folder_ + file.Name);
  return paths;
}

// Keeps the order of files_, as InputFiles does, so entry k of both describes the same file.
std::vector<std::optional<FileIdentity>> BmpFolderSource::InputIdentities() const {
  std::vector<std::optional<FileIdentity>> identities;
  identities.reserve(files_.size());
  for (const FoundFile& file : files_) identities.push_back(file.Identity);
  return identities;
}

}  // namespace vantelor
