#pragma once

#include <string>
#include <vector>

#include "engine/film_file_source.h"
#include "frames/frame_loader.h"
#include "platform/avi_file.h"

namespace vantelor {

// A film that is one AVI file: the frames of its video stream in file order, named as a SER film's
// ("lune_0001" for frame 1 of lune.avi). The file keeps no time per frame: its last-write time is taken
// as the end of the capture, frame k (from 0) starting (count - k) frame periods before it. The file is
// opened and its headers and index read when the source is made; frames are read one at a time.
class AviFilmSource : public FilmFileSource {
 public:
  // Throws AviError for a file that cannot be read, is damaged or holds compressed video.
  AviFilmSource(const std::string& path, const FrameLimits& limits = {});

  int FrameCount() const override { return file_.FrameCount(); }
  UnixNanos RecordedTime(int k) const override;
  void LoadFrame(int k, FrameState& frame, int colourMode) const override;

 private:
  AviFile file_;
  FrameLimits limits_;
};

}  // namespace vantelor
