#include "engine/ser_film_source.h"

#include <algorithm>

#include "frames/frame_loader.h"
#include "frames/ser_frame_loader.h"
#include "engine/path_text.h"

namespace vantelor {

SerFilmSource::SerFilmSource(const std::string& path, const FrameLimits& limits)
    : path_(path), stem_(FilmFileStem(path)), numberWidth_(0), file_(path), limits_(limits) {
  numberWidth_ = std::max<int>(4, static_cast<int>(std::to_string(file_.FrameCount()).size()));
}

std::string SerFilmSource::FrameName(int k) const {
  return NamePrefix("") + PadWithZeros(std::to_string(k + 1), numberWidth_);
}

std::string SerFilmSource::NamePrefix(const std::string&) const { return stem_ + "_"; }

UnixNanos SerFilmSource::RecordedTime(int k) const {
  if (const std::optional<SerTicks> stamp = file_.FrameStamp(k)) return UnixNanosecondsFromSerTicks(*stamp);
  return file_.ModifiedUnixNanoseconds();
}

void SerFilmSource::LoadFrame(int k, FrameState& frame, int colourMode, FrameView& view) const {
  frame.CurrentFramePath = path_;
  ShowSerFrame(frame, file_, k, colourMode, view, limits_);
}

void SerFilmSource::ShowFirstFrame(FrameState& frame, int colourMode, FrameView& view) const {
  LoadFrame(0, frame, colourMode, view);
}

void SerFilmSource::ReuseFirstFrame(FrameState& frame, int, FrameView& view) const { ShowSerFrameAgain(frame, view); }

}  // namespace vantelor
