#pragma once

#include <cstdio>

#include "formats/frame_writers.h"

namespace vantelor {

// Writers that write nothing: each file of the plan is printed on its own line, in film order, when
// the run would put it under its name. An existing file is marked as replaced, or as kept when the run
// keeps existing files.
class DryRunWriters : public FrameWriters {
 public:
  explicit DryRunWriters(std::FILE* out, bool keepsExisting = false) : out_(out), keepsExisting_(keepsExisting) {}
  PendingFrame Write(const WriterContext& context, const FramePlan& plan) override;
  bool Commit(PendingFiles& files, std::size_t index, CommitMode mode) override;
  bool AsksBeforeReplacing() const override { return false; }
  bool ReadsSamples() const override { return false; }
  // The film's SER file, listed when the run would put it under its name, after the last frame.
  std::unique_ptr<SerFilmFile> OpenSerFilm(const std::string& path, int colourMode,
                                           const SerWriterSettings& settings) override;
  // The film's FITS sequence, listed when the run would put it under its name.
  std::unique_ptr<FitsSequenceFile> OpenFitsSequence(const std::string& path, int fileDepth, bool checksums) override;
  // Listed, not written.
  bool WriteTextFile(const std::string& path, const std::string& text, CommitMode mode) override;

 private:
  std::FILE* out_;
  bool keepsExisting_;
};

}  // namespace vantelor
