#pragma once

#include <string>

#include "engine/frame_source.h"
#include "frames/frame_loader.h"
#include "platform/ser_file.h"

namespace vantelor {

// A film that is one SER file: its frames in file order, named from the file's name and the frame's
// number ("jupiter_0001" for frame 1 of jupiter.ser; dots of the name become "_"), each recorded at its
// trailer stamp, or at the file's last-write time without one. The file is opened and its header
// checked when the source is made; frames are read one at a time when loaded.
class SerFilmSource : public FrameSource {
 public:
  // Throws SerError for a file that cannot be read or whose header is damaged.
  SerFilmSource(const std::string& path, const FrameLimits& limits = {});

  int FrameCount() const override { return file_.FrameCount(); }
  std::string FrameName(int k) const override;
  UnixNanos RecordedTime(int k) const override;
  void LoadFrame(int k, FrameState& frame, int colourMode) const override;
  std::string NamePrefix(const std::string& inputPrefix) const override;
  std::vector<std::string> InputFiles() const override { return {path_}; }
  std::string FrameLabel(int k) const override;
  std::string TimeWarning(int k) const override;
  std::string ScannedFirstPath() const override { return path_; }
  void PrepareFirstFrame(FrameState&, int) const override {}

 protected:
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override;

 private:
  std::string path_;
  std::string stem_;
  int numberWidth_;
  SerFile file_;
  FrameLimits limits_;
};

}  // namespace vantelor
