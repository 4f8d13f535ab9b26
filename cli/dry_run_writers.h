#pragma once

#include <cstdio>

#include "formats/frame_writers.h"

namespace vantelor {

// Writers that write nothing: each file of the plan is printed on its own line, in film order, when
// the run would put it under its name.
class DryRunWriters : public FrameWriters {
 public:
  explicit DryRunWriters(std::FILE* out) : out_(out) {}
  PendingFrame Write(const WriterContext& context, const FramePlan& plan) override;
  bool Commit(PendingFiles& files, std::size_t index, CommitMode mode) override;
  bool AsksBeforeReplacing() const override { return false; }
  // The film's SER file, listed when the run would put it under its name, after the last frame.
  std::unique_ptr<SerFilmFile> OpenSerFilm(const std::string& path, int colourMode,
                                           const SerWriterSettings& settings) override;

 private:
  std::FILE* out_;
};

}  // namespace vantelor
