#include "engine/avi_film_source.h"

#include <algorithm>

#include "engine/path_text.h"
#include "frames/avi_frame_loader.h"
#include "frames/ser_frame_loader.h"

namespace vantelor {

AviFilmSource::AviFilmSource(const std::string& path, const FrameLimits& limits)
    : path_(path), stem_(FilmFileStem(path)), numberWidth_(0), file_(path), limits_(limits) {
  numberWidth_ = std::max<int>(4, static_cast<int>(std::to_string(file_.FrameCount()).size()));
}

std::string AviFilmSource::FrameName(int k) const {
  return NamePrefix("") + PadWithZeros(std::to_string(k + 1), numberWidth_);
}

std::string AviFilmSource::NamePrefix(const std::string&) const { return stem_ + "_"; }

std::string AviFilmSource::FrameLabel(int k) const { return path_ + ", image " + std::to_string(k + 1); }

UnixNanos AviFilmSource::RecordedTime(int k) const {
  return file_.ModifiedUnixNanoseconds() - file_.NanosecondsBeforeEnd(k);
}

void AviFilmSource::LoadFrame(int k, FrameState& frame, int colourMode) const {
  frame.CurrentFramePath = path_;
  LoadAviFrame(frame, file_, k, colourMode, limits_);
  frame.RecordedTime = RecordedTime(k);
}

bool AviFilmSource::LoadFirstFrame(FrameState& frame, int colourMode) const {
  LoadFrame(0, frame, colourMode);
  return true;
}

}  // namespace vantelor
