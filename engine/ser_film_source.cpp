/*
 * Presents one SER file as a film: frames, times, header texts and warnings are all drawn from the
 * file opened at construction. RecordedTime decides a frame's time, LoadFrame stores that decision
 * in the frame, and TimeWarning explains it when a stamp was rejected.
 */
#include "engine/ser_film_source.h"

#include "frames/frame_loader.h"
#include "frames/ser_frame_loader.h"
#include "platform/text.h"
#include "platform/ser_time.h"
#include "platform/utf8_path.h"

namespace vantelor {

SerFilmSource::SerFilmSource(const std::string& path, const FrameLimits& limits, SerDamage damage)
    : FilmFileSource(path), file_(path, damage), limits_(limits) {}

// A stamp outside the times the run takes falls back to the file's time (see TimeWarning).
UnixNanos SerFilmSource::RecordedTime(int k) const {
  if (const std::optional<SerTicks> stamp = file_.FrameStamp(k)) {
    const UnixNanos time = UnixNanosecondsFromSerTicks(*stamp);
    if (InTimeSpan(time)) return time;
  }
  return file_.ModifiedUnixNanoseconds();
}

std::vector<std::string> SerFilmSource::ScanWarnings() const {
  // An empty note means nothing to report, so the list stays empty.
  if (file_.SalvageNote().empty()) return {};
  return {Utf8FromPath(PathFromUtf8(Path()).filename()) + " : " + file_.SalvageNote()};
}

FilmTexts SerFilmSource::HeaderTexts() const {
  const SerHeader& h = file_.Header();
  return {FromWindows1252(h.Observer), FromWindows1252(h.Instrument), FromWindows1252(h.Telescope)};
}

std::string SerFilmSource::TimeWarning(int k) const {
  const std::optional<SerTicks> stamp = file_.FrameStamp(k);
  // The same test as in RecordedTime, so the two must change together. A frame without a stamp
  // also takes the file's time, but silently.
  if (!stamp || InTimeSpan(UnixNanosecondsFromSerTicks(*stamp))) return {};
  return FrameLabel(k) + " : l'horodatage " + FormatIsoMillis(CivilFromSerTicks(*stamp)) +
         " est hors des dates acceptées (" + TimeSpanText() + ") ; la date du fichier est utilisée";
}

void SerFilmSource::LoadFrame(int k, FrameState& frame, int colourMode) const {
  frame.CurrentFramePath = Path();
  LoadSerFrame(frame, file_, k, colourMode, limits_);
  // Set after the load, so that this time is the one that stands.
  frame.RecordedTime = RecordedTime(k);
}

}  // namespace vantelor
