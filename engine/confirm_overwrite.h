#pragma once

#include <string>

#include "engine/run_host.h"

namespace vantelor {

// What the run does with one format's files of a frame.
enum class OverwriteDecision {
  Write,      // put them under their names
  SkipFrame,  // keep the existing files of this frame and go on with the next one
  StopRun,    // write nothing more: the run ends interrupted
};

// The overwrite question of one run. After All, no file of either format is asked about again until
// the next run.
class RunOverwriteQuestion {
 public:
  explicit RunOverwriteQuestion(RunHost& host) : host_(host) {}

  // Asks the host about `path` when a file stands there and All has not been answered.
  OverwriteDecision ConfirmOverwrite(const std::string& path);

  bool OverwriteAll = false;

 private:
  RunHost& host_;
};

}  // namespace vantelor
