#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/ser_time.h"

namespace vantelor {

// What the writers of one frame need besides the frame itself, worked out once by the run: every output
// path and the observation texts. No writer builds a path of its own.
struct FramePlan {
  std::vector<std::string> PicPaths;   // none, the single file, or the red, green and blue files
  std::vector<std::string> FitsPaths;  // the same for FITS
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
