#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frames/frame_state.h"
#include "frames/frame_view.h"
#include "platform/date_time.h"
#include "platform/file_identity.h"

namespace vantelor {

struct FilmTexts {
  std::string Observer;
  std::string Instrument;
  std::string Telescope;
};

// A film as the run sees it: a count of frames, each with a name, a recording time and a way to load
// it. The run does not know which kind of film it has.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int FrameCount() const = 0;
  // The name that the status line shows and the output names are made from. k counts from 0.
  virtual std::string FrameName(int k) const = 0;
  // When frame k was recorded, at the precision the film holds it (UT).
  virtual UnixNanos RecordedTime(int k) const = 0;
  // Loads frame k into `frame` for the colour mode, ready for sampling: what it is and its samples; the
  // run shows it. Called from several threads at once, each with its own frame.
  virtual void LoadFrame(int k, FrameState& frame, int colourMode) const = 0;
  // What the frame names hold before their number, for the output names: the typed input prefix for
  // a folder's frames.
  virtual std::string NamePrefix(const std::string& inputPrefix) const { return inputPrefix; }
  // Whether the film stamps its frames with their capture times (a SER file's trailer); file times
  // are only when the frames were last written.
  virtual bool HasFrameStamps() const { return false; }
  // The observer, instrument and telescope the film's own header names (UTF-8), if it has one.
  virtual FilmTexts HeaderTexts() const { return {}; }
  // What the scan warns of after its count: a damaged film salvaged.
  virtual std::vector<std::string> ScanWarnings() const { return {}; }
  // Where frame k comes from, as a message about it names it: its file, or the film's file and the
  // frame's number.
  virtual std::string FrameLabel(int k) const = 0;
  // A warning about frame k's recorded time, empty when there is none: a time stamp of the film that
  // the run cannot take, replaced by the file's time.
  virtual std::string TimeWarning(int) const { return {}; }
  // The paths of the files the film is read from (the film itself for a film that is one file, each
  // frame's file for a folder), which no output of the run may replace.
  virtual std::vector<std::string> InputFiles() const = 0;
  // The identities of InputFiles, in their order, where the film's listing took them (a folder's
  // frames on POSIX), so that the run need not look each file up again; empty when it took none.
  virtual std::vector<std::optional<FileIdentity>> InputIdentities() const { return {}; }

  // What the film scan reports: the count in "Il y a N images dans le film", and the path it points
  // CurrentFramePath at (empty for an empty film).
  virtual int ScannedCount() const { return FrameCount(); }
  virtual std::string ScannedFirstPath() const = 0;
  // Shows the frame the scan pointed CurrentFramePath at, as the film box and the run's start show
  // it: loaded for the colour mode (not yet prepared for sampling), previewed and labelled; without a
  // frame to load, the preview is cleared and the held frame labelled.
  void ShowFirstFrame(FrameState& frame, int colourMode, FrameView& view) const;
  // Whether the frame ShowFirstFrame shows is frame 0, so that the run can take it as it is.
  virtual bool FirstShownIsFrameZero() const { return FrameCount() > 0; }
  // Makes frame 0, which ShowFirstFrame left in `frame`, ready for sampling as LoadFrame(0) would,
  // without reading it again.
  virtual void PrepareFirstFrame(FrameState& frame, int colourMode) const = 0;
  // Loads what ShowFirstFrame shows; false when there is no frame file to load. Public for the sources
  // that wrap other films (joined films, capture-log times).
  virtual bool LoadFirstFrame(FrameState& frame, int colourMode) const = 0;
};

}  // namespace vantelor
