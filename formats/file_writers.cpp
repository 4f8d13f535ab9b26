#include "formats/frame_file_writer.h"
#include "formats/frame_writers.h"

#include <memory>
#include <optional>

namespace vantelor {
namespace {

// Runs one step of a format's writing; a failure becomes that format's error and ends its writing,
// while the other formats go on.
template <typename Step>
void Try(std::unique_ptr<FrameFileWriter>& writer, PendingFiles& pending, Step step) {
  if (!writer) return;
  try {
    step(*writer);
  } catch (...) {
    pending.Error = std::current_exception();
    writer.reset();
  }
}

}  // namespace

PendingFrame PendingFrame::For(const FramePlan& plan) {
  PendingFrame pending;
  pending.Outputs.reserve(plan.Outputs.size());
  for (const PlannedOutput& output : plan.Outputs) pending.Outputs.push_back({output.Format, output.Paths, {}, {}});
  return pending;
}

PendingFrame FileWriters::Write(const WriterContext& context, const FramePlan& plan) {
  PendingFrame pending = PendingFrame::For(plan);
  const std::size_t count = plan.Outputs.size();
  std::vector<std::unique_ptr<FrameFileWriter>> writers(count);
  // The checks of every format come before any file is created, as each writer alone would make them.
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (plan.Outputs[i].Paths.empty()) continue;
    try {
      writers[i] = plan.Outputs[i].MakeWriter(context, plan, plan.Outputs[i].Paths);
      any = true;
    } catch (...) {
      pending.Outputs[i].Error = std::current_exception();
    }
  }
  if (!any) return pending;

  std::optional<FrameSamples> samples;
  try {
    samples.emplace(context.Frame, context.Settings.ColourMode);
  } catch (...) {
    for (std::size_t i = 0; i < count; ++i) {
      if (writers[i]) pending.Outputs[i].Error = std::current_exception();
    }
    return pending;
  }
  const auto each = [&](auto step) {
    for (std::size_t i = 0; i < count; ++i) Try(writers[i], pending.Outputs[i], [&](FrameFileWriter& w) { step(w, i); });
  };
  const auto writing = [&] {
    for (const auto& writer : writers) {
      if (writer) return true;
    }
    return false;
  };
  each([](FrameFileWriter& w, std::size_t) { w.Open(); });
  for (int k = 0; k < samples->Rows() && writing(); ++k) {
    samples->Compute(k);
    each([&](FrameFileWriter& w, std::size_t) { w.PutRow(*samples); });
  }
  // Closed here, on the worker: the commit on the run's thread has only the renames left.
  each([&](FrameFileWriter& w, std::size_t i) {
    pending.Outputs[i].Files = w.Finish();
    for (OutputFile& file : pending.Outputs[i].Files) file.Close();
  });
  return pending;
}

bool FileWriters::Commit(PendingFiles& files, std::size_t index, CommitMode mode) {
  return files.Files.at(index).Commit(mode);
}

bool FrameWriters::WriteTextFile(const std::string& path, const std::string& text, CommitMode mode) {
  OutputFile file(path);
  file.Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return file.Commit(mode);
}

}  // namespace vantelor
