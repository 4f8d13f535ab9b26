#pragma once

#include <vector>

#include "formats/sample_rows.h"
#include "platform/byte_file.h"

namespace vantelor {

// The files of one frame in one per-frame format, written in one pass over the frame's sample rows.
// Its maker checks the frame and builds the headers, throwing before any file exists.
class FrameFileWriter {
 public:
  virtual ~FrameFileWriter() = default;
  // Creates the temporaries and writes the headers.
  virtual void Open() = 0;
  // The next row of every file, from the frame's shared samples.
  virtual void PutRow(const FrameSamples& samples) = 0;
  // The complete files, one per path, not yet under their names.
  virtual std::vector<OutputFile> Finish() = 0;
};

}  // namespace vantelor
