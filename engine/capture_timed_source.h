/*
 * Wraps another frame source and replaces its frame times with ones spread evenly over a capture
 * log's span. RecordedTime and HasFrameStamps are answered here; names, counts, loading and scan
 * questions go unchanged to the wrapped film.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_source.h"

namespace vantelor {

// A film without stamps of its own whose frames take the times of its capture log: frame k at
// start + k x (end - start) / (frames - 1), to the nearest nanosecond.
struct CaptureSpan {
  UnixNanos Start = 0;
  // The time of the last logged frame, not of a period after it.
  UnixNanos End = 0;
  // The number of frames the span covers, which may differ from the film's own count. Five frames
  // over 8 s are 2 s apart, so frame 3 falls 6 s after the start; a count of 1 or less is treated
  // as a single step.
  std::int64_t Frames = 1;
};

// A virtual method with a default that is added to FrameSource needs forwarding here too, or the
// default answers in place of the film.
class CaptureTimedSource : public FrameSource {
 public:
  // Takes ownership of the film, which must not be null: the forwarding methods use it without a
  // check.
  CaptureTimedSource(std::unique_ptr<FrameSource> film, CaptureSpan span)
      : film_(std::move(film)), span_(span) {}

  int FrameCount() const override { return film_->FrameCount(); }
  std::string FrameName(int k) const override { return film_->FrameName(k); }
  UnixNanos RecordedTime(int k) const override;
  void LoadFrame(int k, FrameState& frame, int colourMode) const override { film_->LoadFrame(k, frame, colourMode); }
  std::string NamePrefix(const std::string& inputPrefix) const override { return film_->NamePrefix(inputPrefix); }
  // Makes the log's times count as stamps; CaptureSpanOf then gives no span for this source, so it
  // is not wrapped a second time.
  bool HasFrameStamps() const override { return true; }
  FilmTexts HeaderTexts() const override { return film_->HeaderTexts(); }
  std::vector<std::string> ScanWarnings() const override { return film_->ScanWarnings(); }
  std::string FrameLabel(int k) const override { return film_->FrameLabel(k); }
  std::vector<std::string> InputFiles() const override { return film_->InputFiles(); }
  std::vector<std::optional<FileIdentity>> InputIdentities() const override { return film_->InputIdentities(); }
  int ScannedCount() const override { return film_->ScannedCount(); }
  std::string ScannedFirstPath() const override { return film_->ScannedFirstPath(); }
  bool FirstShownIsFrameZero() const override { return film_->FirstShownIsFrameZero(); }
  void PrepareFirstFrame(FrameState& frame, int colourMode) const override {
    film_->PrepareFirstFrame(frame, colourMode);
  }
  bool LoadFirstFrame(FrameState& frame, int colourMode) const override {
    return film_->LoadFirstFrame(frame, colourMode);
  }

 private:
  std::unique_ptr<FrameSource> film_;
  CaptureSpan span_;
};

}  // namespace vantelor
