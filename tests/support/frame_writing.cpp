/*
 * Takes a frame through separate write and commit steps: a plan names the files and how to make
 * their writers, FileWriters turns it into a pending frame, and FrameCommit settles that frame
 * behind the overwrite gate. PlanFor builds the plan and WriteAndCommit carries it out.
 */
#include "tests/support/frame_writing.h"

#include "formats/fits_writer.h"
#include "formats/frame_writers.h"
#include "formats/pic_writer.h"

namespace vantelor::testing {

FramePlan PlanFor(std::vector<std::string> picPaths, std::vector<std::string> fitsPaths, const std::string& dateText,
                  const std::string& timeText) {
  FramePlan plan;
  // An empty list adds no output, so a plan may hold PIC, FITS, both or neither, with PIC first.
  if (!picPaths.empty()) {
    plan.Outputs.push_back({"PIC", std::move(picPaths),
                            [](const WriterContext& c, const FramePlan& p, const std::vector<std::string>& paths) {
                              return std::make_unique<PicFiles>(c, p, paths);
                            }});
  }
  // The depth is the context's, as the tests set it.
  if (!fitsPaths.empty()) {
    plan.Outputs.push_back({"FITS", std::move(fitsPaths),
                            [](const WriterContext& c, const FramePlan& p, const std::vector<std::string>& paths) {
                              // Read from the context when the writer is made, not fixed when the
                              // plan is built.
                              return std::make_unique<FitsFiles>(c, p, paths, c.Settings.FitsDepth);
                            }});
  }
  plan.DateText = dateText;
  plan.TimeText = timeText;
  return plan;
}

bool WriteAndCommit(const WriterContext& context, const FramePlan& plan, RunHost& host, OverwritePolicy existing) {
  FileWriters writers;
  PendingFrame pending = writers.Write(context, plan);
  ExistingFileGate gate(existing, host);
  return FrameCommit(gate, writers).Commit(pending);
}

}  // namespace vantelor::testing
