#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_source.h"

namespace vantelor {

// Several films converted as one: their frames one after the other, numbered on from film to film
// and named as a SER film's frames are, from the first film's name ("jupiter_0001", ...,
// "jupiter_2401" for the first frame of the second film), each with its own film's time.
class JoinedFilmSource : public FrameSource {
 public:
  // `name` is the first film's name, made of its file's or folder's name.
  JoinedFilmSource(std::vector<std::unique_ptr<FrameSource>> films, std::string name);

  int FrameCount() const override { return count_; }
  std::string FrameName(int k) const override;
  UnixNanos RecordedTime(int k) const override;
  void LoadFrame(int k, FrameState& frame, int colourMode) const override;
  std::string NamePrefix(const std::string& inputPrefix) const override;
  bool HasFrameStamps() const override;
  FilmTexts HeaderTexts() const override { return films_.front()->HeaderTexts(); }
  std::vector<std::string> ScanWarnings() const override;
  std::string FrameLabel(int k) const override;
  std::string TimeWarning(int k) const override;
  std::vector<std::string> InputFiles() const override;
  std::vector<std::optional<FileIdentity>> InputIdentities() const override;
  // The scan's count is every film's; the frame it shows, the first film's.
  int ScannedCount() const override;
  std::string ScannedFirstPath() const override { return films_.front()->ScannedFirstPath(); }
  bool FirstShownIsFrameZero() const override { return films_.front()->FirstShownIsFrameZero(); }
  void PrepareFirstFrame(FrameState& frame, int colourMode) const override {
    films_.front()->PrepareFirstFrame(frame, colourMode);
  }
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override {
    return films_.front()->LoadFirstFrame(frame, colourMode);
  }

 private:
  // The film that holds frame k, and k's index in it.
  std::pair<const FrameSource*, int> Locate(int k) const;

  std::vector<std::unique_ptr<FrameSource>> films_;
  std::vector<int> starts_;  // each film's first frame in the run
  std::string prefix_;
  int count_ = 0;
  int numberWidth_ = 4;
};

}  // namespace vantelor
