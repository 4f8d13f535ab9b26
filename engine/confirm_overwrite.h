#pragma once

#include <string>

#include "engine/run_host.h"
#include "formats/writer_context.h"

namespace vantelor {

// The overwrite question of one run. After All, no file of either format is asked about again until
// the next run.
class RunOverwriteQuestion : public OverwriteQuestion {
 public:
  explicit RunOverwriteQuestion(RunHost& host) : host_(host) {}

  bool ConfirmOverwrite(const std::string& path, bool& Continue) override;

  bool OverwriteAll = false;
  // Set by a Skip answer: the rest of this frame's writers are passed over.
  bool SkipFrame = false;

 private:
  RunHost& host_;
};

}  // namespace vantelor
