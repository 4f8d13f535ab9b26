#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/ser_time.h"

namespace vantelor {

class FrameFileWriter;
struct FramePlan;
struct WriterContext;

// Makes the writer of one format's files of a frame, at `paths`; throws before any file exists.
using MakeFrameFileWriter = std::function<std::unique_ptr<FrameFileWriter>(
    const WriterContext& context, const FramePlan& plan, const std::vector<std::string>& paths)>;

// One chosen per-frame format's files of a frame.
struct PlannedOutput {
  std::string Format;              // the format's name ("PIC", "FITS 16")
  std::vector<std::string> Paths;  // the single file, or the red, green and blue files
  MakeFrameFileWriter MakeWriter;  // the real files' writer
};

// What the writers of one frame need besides the frame itself, worked out once by the run: every output
// path and the observation texts. No writer builds a path of its own.
struct FramePlan {
  std::vector<PlannedOutput> Outputs;  // one entry per chosen format, in the order of the formats' table
  std::string DateText;                // "yyyy-mm-dd"
  std::string TimeText;                // "hh:mm:ss"
  UnixNanos ObsTime = 0;               // the observation moment the texts come from, unrounded
  SerTicks ObsTicks = 0;               // the same moment rounded down to its 100 ns tick, from the exact time
  // The output folder with its separator and the name part, and the number text: the paths above are
  // made of them.
  std::string Base;
  std::string NumberText;
};

}  // namespace vantelor
