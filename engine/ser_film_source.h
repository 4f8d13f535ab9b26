#pragma once

#include <string>

#include "engine/film_file_source.h"
#include "frames/frame_loader.h"
#include "platform/ser_file.h"

namespace vantelor {

// A film that is one SER file: its frames in file order, named as every film file's, each recorded at
// its trailer stamp, or at the file's last-write time without one. The file is opened and its header
// checked when the source is made; frames are read one at a time when loaded.
class SerFilmSource : public FilmFileSource {
 public:
  // Throws SerError for a file that cannot be read or whose header is damaged (or, with
  // SerDamage::Refuse, whose size does not hold its FrameCount).
  SerFilmSource(const std::string& path, const FrameLimits& limits = {}, SerDamage damage = SerDamage::Refuse);

  int FrameCount() const override { return file_.FrameCount(); }
  UnixNanos RecordedTime(int k) const override;
  void LoadFrame(int k, FrameState& frame, int colourMode) const override;
  bool HasFrameStamps() const override { return file_.HasTrailer(); }
  FilmTexts HeaderTexts() const override;
  std::vector<std::string> ScanWarnings() const override;
  std::string TimeWarning(int k) const override;

 private:
  SerFile file_;
  FrameLimits limits_;
};

}  // namespace vantelor
