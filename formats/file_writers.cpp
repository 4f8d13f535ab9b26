#include "formats/fits_writer.h"
#include "formats/frame_writers.h"
#include "formats/pic_writer.h"

#include <optional>

namespace vantelor {
namespace {

// Runs one step of a format's writing; a failure becomes that format's error and ends its writing,
// while the other format goes on.
template <typename Files, typename Step>
void Try(std::optional<Files>& files, PendingFiles& pending, Step step) {
  if (!files) return;
  try {
    step(*files);
  } catch (...) {
    pending.Error = std::current_exception();
    files.reset();
  }
}

template <typename Files>
void Construct(std::optional<Files>& files, PendingFiles& pending, const WriterContext& context,
               const FramePlan& plan) {
  if (pending.Paths.empty()) return;
  try {
    files.emplace(context, plan);
  } catch (...) {
    pending.Error = std::current_exception();
  }
}

}  // namespace

PendingFrame FileWriters::Write(const WriterContext& context, const FramePlan& plan) {
  PendingFrame pending;
  pending.Pic.Paths = plan.PicPaths;
  pending.Fits.Paths = plan.FitsPaths;
  std::optional<PicFiles> pic;
  std::optional<FitsFiles> fits;
  // The checks of both formats come before any file is created, as each writer alone would make them.
  Construct(pic, pending.Pic, context, plan);
  Construct(fits, pending.Fits, context, plan);
  if (!pic && !fits) return pending;

  std::optional<FrameSamples> samples;
  try {
    samples.emplace(context.Frame, context.Settings.ColourMode);
  } catch (...) {
    if (pic) pending.Pic.Error = std::current_exception();
    if (fits) pending.Fits.Error = std::current_exception();
    return pending;
  }
  Try(pic, pending.Pic, [](PicFiles& f) { f.Open(); });
  Try(fits, pending.Fits, [](FitsFiles& f) { f.Open(); });
  for (int k = 0; k < samples->Rows() && (pic || fits); ++k) {
    samples->Compute(k);
    Try(pic, pending.Pic, [&](PicFiles& f) { f.PutRow(*samples); });
    Try(fits, pending.Fits, [&](FitsFiles& f) { f.PutRow(*samples); });
  }
  Try(pic, pending.Pic, [&](PicFiles& f) { pending.Pic.Files = f.Finish(); });
  Try(fits, pending.Fits, [&](FitsFiles& f) { pending.Fits.Files = f.Finish(); });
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
