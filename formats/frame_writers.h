#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "formats/fits_sequence_film.h"
#include "formats/frame_plan.h"
#include "formats/ser_film_file.h"
#include "formats/writer_context.h"
#include "platform/byte_file.h"

namespace vantelor {

// One format's files of one frame once written: complete temporaries not yet under their names, or
// the error their writing met (the files written before it stand apart from it).
struct PendingFiles {
  std::string Format;              // the plan's format name
  std::vector<std::string> Paths;  // the plan's paths of this format
  std::vector<OutputFile> Files;   // one per path when written; none for a dry run or after an error
  std::exception_ptr Error;
};

// A frame's files, one entry per entry of its plan, in the plan's order. An error met before any
// format's writing (none of them to blame) is the frame's own.
struct PendingFrame {
  std::vector<PendingFiles> Outputs;
  std::exception_ptr Error;

  // The entries of `plan`, with their paths and nothing written.
  static PendingFrame For(const FramePlan& plan);
};

// What the run does with a frame's plan: write its files to temporaries, then, one by one as the run
// decides, put them under their names.
class FrameWriters {
 public:
  virtual ~FrameWriters() = default;
  // Writes every file of the plan. Runs on worker threads, several at once, each with its own context:
  // it must change nothing shared.
  virtual PendingFrame Write(const WriterContext& context, const FramePlan& plan) = 0;
  // Puts file `index` of `files` under its name, on the run's thread. False when `mode` is NoReplace
  // and a file stood there: it is kept.
  virtual bool Commit(PendingFiles& files, std::size_t index, CommitMode mode) = 0;
  // Whether the run asks before an existing file is replaced; writers that replace nothing ask nothing.
  virtual bool AsksBeforeReplacing() const { return true; }
  // Whether Commit may be called on any thread (one call at a time, in film order) while the run goes
  // on with later frames on its own; else only on the run's thread, between its other steps.
  virtual bool CommitsOnAnyThread() const { return false; }
  // Whether the writers read the frames' samples: for writers that do not (the dry run's), the run
  // checks each frame from its header and reads none of its pixels.
  virtual bool ReadsSamples() const { return true; }
  // The film's one SER file, created (as a temporary) before the first frame; a real file by default.
  virtual std::unique_ptr<SerFilmFile> OpenSerFilm(const std::string& path, int colourMode,
                                                   const SerWriterSettings& settings);
  // A text file of the run (the capture report), written whole as a temporary and put under its name;
  // false when `mode` is NoReplace and a file stood there. A real file by default.
  // The film's FITS sequence, created (as a temporary) before the first frame; a real file by default.
  virtual std::unique_ptr<FitsSequenceFile> OpenFitsSequence(const std::string& path, int fileDepth, bool checksums);
  virtual bool WriteTextFile(const std::string& path, const std::string& text, CommitMode mode);
};

// The writers that write real files: the files of every format of the plan in one pass over the
// frame's rows, each sample row computed once for all of them.
class FileWriters : public FrameWriters {
 public:
  PendingFrame Write(const WriterContext& context, const FramePlan& plan) override;
  bool Commit(PendingFiles& files, std::size_t index, CommitMode mode) override;
  bool CommitsOnAnyThread() const override { return true; }
};

}  // namespace vantelor
