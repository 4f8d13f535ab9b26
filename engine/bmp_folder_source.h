#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/frame_source.h"
#include "frames/frame_loader.h"
#include "platform/dir_search.h"

namespace vantelor {

// A film that is a folder of BMP files: the files whose names begin with the prefix and end in
// ".bmp", in the folder search's order, each with its last-write time.
class BmpFolderSource : public FrameSource {
 public:
  // Frames that the chosen outputs cannot take are refused from their headers, within `limits`. The
  // film scan counts the frames of the prefix as typed, the run converts those of the prefix without
  // its surrounding blanks: the folder is listed a second time only when the two differ.
  BmpFolderSource(const std::string& filmFolder, const std::string& typedPrefix, const FrameLimits& limits = {});

  int FrameCount() const override { return static_cast<int>(files_.size()); }
  std::string FrameName(int k) const override { return files_[static_cast<std::size_t>(k)].Name; }
  UnixNanos RecordedTime(int k) const override { return files_[static_cast<std::size_t>(k)].LastWriteTime; }
  void LoadFrame(int k, FrameState& frame, int colourMode) const override;
  std::vector<std::string> InputFiles() const override;
  std::vector<std::optional<FileIdentity>> InputIdentities() const override;
  std::string FrameLabel(int k) const override { return folder_ + FrameName(k); }
  int ScannedCount() const override { return static_cast<int>(Scanned().size()); }
  std::string ScannedFirstPath() const override;
  bool FirstShownIsFrameZero() const override;
  void PrepareFirstFrame(FrameState& frame, int colourMode) const override;

 protected:
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override;

 private:
  const std::vector<FoundFile>& Scanned() const { return typedPrefixFiles_ ? *typedPrefixFiles_ : files_; }

  std::string folder_;
  std::vector<FoundFile> files_;
  std::optional<std::vector<FoundFile>> typedPrefixFiles_;
  FrameLimits limits_;
};

}  // namespace vantelor
