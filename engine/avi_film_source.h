#pragma once

#include <string>
#include <vector>

#include "engine/frame_source.h"
#include "frames/frame_loader.h"
#include "platform/avi_file.h"

namespace vantelor {

// A film that is one AVI file: the frames of its video stream in file order, named as a SER film's
// ("lune_0001" for frame 1 of lune.avi). The file keeps no time per frame: its last-write time is taken
// as the end of the capture, frame k (from 0) starting (count - k) frame periods before it. The file is
// opened and its headers and index read when the source is made; frames are read one at a time.
class AviFilmSource : public FrameSource {
 public:
  // Throws AviError for a file that cannot be read, is damaged or holds compressed video.
  AviFilmSource(const std::string& path, const FrameLimits& limits = {});

  int FrameCount() const override { return file_.FrameCount(); }
  std::string FrameName(int k) const override;
  UnixNanos RecordedTime(int k) const override;
  void LoadFrame(int k, FrameState& frame, int colourMode) const override;
  std::string NamePrefix(const std::string& inputPrefix) const override;
  std::vector<std::string> InputFiles() const override { return {path_}; }
  std::string FrameLabel(int k) const override;
  std::string ScannedFirstPath() const override { return path_; }
  void PrepareFirstFrame(FrameState&, int) const override {}

 protected:
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override;

 private:
  std::string path_;
  std::string stem_;
  int numberWidth_;
  AviFile file_;
  FrameLimits limits_;
};

}  // namespace vantelor
