#pragma once

#include <string>
#include <vector>

#include "engine/frame_commit.h"
#include "engine/run_host.h"
#include "formats/frame_plan.h"
#include "formats/writer_context.h"

namespace vantelor::testing {

// A plan for one format's files at `paths`, with the observation texts.
FramePlan PlanFor(std::vector<std::string> picPaths, std::vector<std::string> fitsPaths, const std::string& dateText,
                  const std::string& timeText);

// One frame as the run ends it: the real writers write the plan's files, then the run's commit step
// asks `host` about existing files and commits them, raising the error their writing met. Returns
// false when the run would stop (Continue cleared).
bool WriteAndCommit(const WriterContext& context, const FramePlan& plan, RunHost& host,
                    OverwritePolicy existing = OverwritePolicy::Ask);

}  // namespace vantelor::testing
