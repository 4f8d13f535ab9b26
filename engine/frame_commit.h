#pragma once

#include "engine/existing_file_gate.h"
#include "formats/frame_writers.h"

namespace vantelor {

// The last step of a frame, on the run's thread: for each format of its plan in turn, the gate's
// decision, then the commit of the files written for it. Errors met in writing are raised here, where a run on one thread
// would have met them.
class FrameCommit {
 public:
  FrameCommit(ExistingFileGate& gate, FrameWriters& writers) : gate_(gate), writers_(writers) {}

  // False when the run stops at this frame (a No, or a file that must not be replaced).
  bool Commit(PendingFrame& frame);

 private:
  // False when the run stops; `skipFrame` is set when the frame's later outputs are to be kept.
  bool CommitFiles(PendingFiles& files, bool& skipFrame);

  ExistingFileGate& gate_;
  FrameWriters& writers_;
};

}  // namespace vantelor
