/*
 * Stands in for the real writers during a dry run: frames pass through without being stored, and
 * each commit prints a path through ListFile instead. The two film-wide classes hold a ListedFile
 * and ignore their frames until Commit. Every commit returns true, so the caller carries on as
 * after a successful write.
 */
#include "cli/dry_run_writers.h"

#include "cli/terminal_text.h"
#include "engine/frame_planning.h"

namespace vantelor {
namespace {

// The mark depends on what is on disk at the time of listing: none for a new name, otherwise kept
// or replaced according to the policy.
void ListFile(std::FILE* out, const std::string& file, bool keepsExisting) {
  const char* mark = !OutputExists(file) ? "" : keepsExisting ? " (gardé)" : " (remplacé)";
  std::fprintf(out, "  %s%s\n", EscapeControls(file).c_str(), mark);
}

// A film-wide output of the dry run: nothing is written, its file is listed where it would be committed.
struct ListedFile {
  std::FILE* Out;
  std::string Path;
  bool KeepsExisting;
  bool List() const {
    ListFile(Out, Path, KeepsExisting);
    return true;
  }
};

class DryRunSerFilm : public SerFilmFile {
 public:
  DryRunSerFilm(std::FILE* out, std::string path, bool keepsExisting) : listed_{out, std::move(path), keepsExisting} {}
  // Gives back the frame's dimensions with a null pointer, as there is no buffer to fill; AddFrame
  // then ignores the part.
  SerFramePart PutFrame(std::int64_t, const FrameState& frame) override {
    return {frame.FrameWidth, frame.FrameHeight, 8, nullptr};
  }
  void AddFrame(const SerFramePart&, SerTicks) override {}
  bool Commit(CommitMode) override { return listed_.List(); }
  const std::string& Path() const override { return listed_.Path; }

 private:
  ListedFile listed_;
};

class DryRunFitsSequence : public FitsSequenceFile {
 public:
  DryRunFitsSequence(std::FILE* out, std::string path, bool keepsExisting)
      : listed_{out, std::move(path), keepsExisting} {}
  SerFramePart PutFrame(std::int64_t, const WriterContext& context, const FramePlan&) override {
    return {context.Frame.FrameWidth, context.Frame.FrameHeight, 8, nullptr};
  }
  void AddFrame(const SerFramePart&) override {}
  bool Commit(CommitMode) override { return listed_.List(); }
  const std::string& Path() const override { return listed_.Path; }

 private:
  ListedFile listed_;
};

}  // namespace

// The pending frame is made from the plan alone; its paths are listed later, one for each Commit.
PendingFrame DryRunWriters::Write(const WriterContext&, const FramePlan& plan) { return PendingFrame::For(plan); }

bool DryRunWriters::Commit(PendingFiles& files, std::size_t index, CommitMode) {
  // An index past the end of Paths throws std::out_of_range.
  ListFile(out_, files.Paths.at(index), keepsExisting_);
  return true;
}

std::unique_ptr<SerFilmFile> DryRunWriters::OpenSerFilm(const std::string& path, int, const SerWriterSettings&) {
  return std::make_unique<DryRunSerFilm>(out_, path, keepsExisting_);
}

bool DryRunWriters::WriteTextFile(const std::string& path, const std::string&, CommitMode) {
  ListFile(out_, path, keepsExisting_);
  return true;
}

std::unique_ptr<FitsSequenceFile> DryRunWriters::OpenFitsSequence(const std::string& path, int, bool) {
  return std::make_unique<DryRunFitsSequence>(out_, path, keepsExisting_);
}

}  // namespace vantelor
