#pragma once

#include <string>
#include <vector>

#include "engine/frame_source.h"

namespace vantelor {

// What every film held in one file (SER, AVI) shares: its frames are named from the file's stem and
// the frame's number, at least four digits and as many as the count needs ("jupiter_0001" for frame 1
// of jupiter.ser; dots of the name become "_"), and labelled "PATH, image K"; the file is the one input,
// and the first frame shown is frame 0, loaded as any other.
class FilmFileSource : public FrameSource {
 public:
  std::string FrameName(int k) const override;
  std::string NamePrefix(const std::string& inputPrefix) const override;
  std::string FrameLabel(int k) const override;
  std::vector<std::string> InputFiles() const override { return {path_}; }
  std::string ScannedFirstPath() const override { return path_; }
  void PrepareFirstFrame(FrameState&, int) const override {}

 protected:
  explicit FilmFileSource(const std::string& path);
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string stem_;
};

}  // namespace vantelor
