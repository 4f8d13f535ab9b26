#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/run_inputs.h"
#include "formats/frame_plan.h"
#include "formats/frame_writers.h"
#include "platform/byte_file.h"
#include "platform/date_time.h"

namespace vantelor {

// What the frames' stamps tell about the capture, in film order.
struct StampFindings {
  std::int64_t Frames = 0;
  UnixNanos Earliest = 0;
  UnixNanos Latest = 0;
  // Frames a second from the first stamp to the last; none when they do not move forward.
  std::optional<double> MeanRate;
  // Frames missing: each gap of more than 1.5 times the median gap counts the frames that would fill it.
  std::int64_t Dropped = 0;
  // Stamps earlier than the one before them.
  std::int64_t OutOfOrder = 0;
};
StampFindings FindInStamps(std::span<const UnixNanos> stamps);

// The report's name: the film's stem (a SER film's name without its extension, a BMP folder's name)
// with ".rapport.txt", in the output folder; a film-wide name (the WinJUPOS preset's) takes the stem's
// place.
std::string CaptureReportPath(const ConversionOptions& options, const std::string& filmWideName = {});

// The capture report of a run, FILMSTEM.rapport.txt beside the outputs (UTF-8): the film, its frames,
// size and format, its start, middle and end in UT to the millisecond, the mean frame rate and the
// stamps dropped or out of order, the exposure, the options of the run, and each output file with its
// size and SHA-256. Frames are counted in film order as their files are committed; the report is
// written last, as a temporary put under its name.
class CaptureReport {
 public:
  // Throws Error when the report would be one of the film's own files (the guard of every output).
  CaptureReport(const ConversionOptions& options, const RunInputs& inputs, std::string formatLabel, int width,
                int height, std::string filmWideName = {});

  void AddFrame(const FramePlan& plan);
  // A film-wide output (the SER file), listed after the frames' files.
  void AddFile(const std::string& path) { filmFiles_.push_back(path); }

  // The report's text; output files missing on the disk (a frame kept or skipped) are left out.
  std::string Text() const;
  // Writes it under CaptureReportPath through the run's writers; false when `mode` is NoReplace and a
  // report stood there.
  bool Write(FrameWriters& writers, CommitMode mode) const;

 private:
  const ConversionOptions& options_;
  std::string formatLabel_;
  int width_;
  int height_;
  std::string filmWideName_;
  std::vector<UnixNanos> stamps_;
  std::vector<std::string> frameFiles_;
  std::vector<std::string> filmFiles_;
};

}  // namespace vantelor
