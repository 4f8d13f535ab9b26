/*
 * Serves the frames of one AVI file that stays open for the life of the source, and dates them by
 * counting back from the file's modification time.
 */
#include "engine/avi_film_source.h"

#include "frames/avi_frame_loader.h"
#include "frames/ser_frame_loader.h"

namespace vantelor {

AviFilmSource::AviFilmSource(const std::string& path, const FrameLimits& limits)
    : FilmFileSource(path), file_(path), limits_(limits) {}

UnixNanos AviFilmSource::RecordedTime(int k) const {
  // Changing the file's last-write time therefore shifts all frames by the same amount.
  return file_.ModifiedUnixNanoseconds() - file_.NanosecondsBeforeEnd(k);
}

void AviFilmSource::LoadFrame(int k, FrameState& frame, int colourMode) const {
  frame.CurrentFramePath = Path();
  LoadAviFrame(frame, file_, k, colourMode, limits_);
  frame.RecordedTime = RecordedTime(k);
}

}  // namespace vantelor
