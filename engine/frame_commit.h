#pragma once

#include "engine/confirm_overwrite.h"
#include "engine/run_host.h"
#include "formats/frame_writers.h"

namespace vantelor {

// How a run treats an output file that already exists.
enum class ExistingOutputs {
  Ask,     // the host is asked about the first file of each format (the window, `ask`, `all`)
  Keep,    // each file stands alone: existing ones are kept, missing ones written, nothing asked
  Refuse,  // the run stops at the first existing file, and never replaces one
};

// The last step of a frame, on the run's thread: for each format of its plan in turn, the overwrite
// decision, then the commit of the files written for it. Errors met in writing are raised here, where a run on one thread
// would have met them.
class FrameCommit {
 public:
  FrameCommit(RunHost& host, FrameWriters& writers, ExistingOutputs existing)
      : question_(host), writers_(writers), existing_(existing) {}

  // False when the run stops at this frame (a No, or a file that must not be replaced).
  bool Commit(PendingFrame& frame);
  // The overwrite decision about a file that would go to `path`, by the run's rule and question.
  OverwriteDecision Decide(const std::string& path);
  // How a decided file is put under its name.
  CommitMode ModeOfCommit() const;
  ExistingOutputs Existing() const { return existing_; }
  bool Asks() const { return writers_.AsksBeforeReplacing(); }

 private:
  bool CommitFiles(PendingFiles& files);

  RunOverwriteQuestion question_;
  FrameWriters& writers_;
  const ExistingOutputs existing_;
};

}  // namespace vantelor
