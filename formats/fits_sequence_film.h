#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/fits_sequence.h"
#include "formats/frame_plan.h"
#include "formats/ser_film_file.h"
#include "formats/writer_context.h"
#include "platform/byte_file.h"

namespace vantelor {

// The film's FITS sequence as a run writes it: each frame's extension put at its place by the workers,
// counted in film order on the run's thread, the file committed once the whole film is in.
class FitsSequenceFile {
 public:
  virtual ~FitsSequenceFile() = default;
  // Writes frame `index` (from 0) with its header; several threads at once. It raises nothing: an error
  // is kept in the part, with the frame's size and the bytes its extension takes.
  virtual SerFramePart PutFrame(std::int64_t index, const WriterContext& context, const FramePlan& plan) = 0;
  // Counts the next frame in film order. Throws the frame's error, or Error when its extension's size is
  // not the first frame's.
  virtual void AddFrame(const SerFramePart& part) = 0;
  virtual bool Commit(CommitMode mode) = 0;
  virtual const std::string& Path() const = 0;
};

// The real file, in colour modes 0 and 1: each extension holds the frame's own FITS header and samples,
// at 8 or 16 bits.
class FitsSequenceFilm : public FitsSequenceFile {
 public:
  FitsSequenceFilm(std::string path, int fileDepth, bool checksums);
  SerFramePart PutFrame(std::int64_t index, const WriterContext& context, const FramePlan& plan) override;
  void AddFrame(const SerFramePart& part) override;
  bool Commit(CommitMode mode) override { return writer_.Finish(mode); }
  const std::string& Path() const override { return writer_.Path(); }

 private:
  int fileDepth_;
  FitsSequenceWriter writer_;
  SerFramePart first_;
};

}  // namespace vantelor
