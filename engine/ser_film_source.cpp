#include "engine/ser_film_source.h"

#include <algorithm>

#include "frames/frame_loader.h"
#include "frames/ser_frame_loader.h"
#include "engine/path_text.h"
#include "platform/ser_time.h"

namespace vantelor {

SerFilmSource::SerFilmSource(const std::string& path, const FrameLimits& limits)
    : path_(path), stem_(FilmFileStem(path)), numberWidth_(0), file_(path), limits_(limits) {
  numberWidth_ = std::max<int>(4, static_cast<int>(std::to_string(file_.FrameCount()).size()));
}

std::string SerFilmSource::FrameName(int k) const {
  return NamePrefix("") + PadWithZeros(std::to_string(k + 1), numberWidth_);
}

std::string SerFilmSource::NamePrefix(const std::string&) const { return stem_ + "_"; }

// A stamp outside the times the run takes falls back to the file's time (see TimeWarning).
UnixNanos SerFilmSource::RecordedTime(int k) const {
  if (const std::optional<SerTicks> stamp = file_.FrameStamp(k)) {
    const UnixNanos time = UnixNanosecondsFromSerTicks(*stamp);
    if (InTimeSpan(time)) return time;
  }
  return file_.ModifiedUnixNanoseconds();
}

std::string SerFilmSource::FrameLabel(int k) const { return path_ + ", image " + std::to_string(k + 1); }

std::string SerFilmSource::TimeWarning(int k) const {
  const std::optional<SerTicks> stamp = file_.FrameStamp(k);
  if (!stamp || InTimeSpan(UnixNanosecondsFromSerTicks(*stamp))) return {};
  return FrameLabel(k) + " : l'horodatage " + FormatIsoMillis(CivilFromSerTicks(*stamp)) +
         " est hors des dates acceptées (" + TimeSpanText() + ") ; la date du fichier est utilisée";
}

void SerFilmSource::LoadFrame(int k, FrameState& frame, int colourMode) const {
  frame.CurrentFramePath = path_;
  LoadSerFrame(frame, file_, k, colourMode, limits_);
  frame.RecordedTime = RecordedTime(k);
}

bool SerFilmSource::LoadFirstFrame(FrameState& frame, int colourMode) const {
  LoadFrame(0, frame, colourMode);
  return true;
}

}  // namespace vantelor
