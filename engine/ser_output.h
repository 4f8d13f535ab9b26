#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/conversion_options.h"
#include "engine/existing_file_gate.h"
#include "engine/film_output.h"
#include "engine/run_inputs.h"
#include "formats/frame_writers.h"
#include "frames/frame_loader.h"
#include "platform/date_time.h"

namespace vantelor {

// The SER file of a run, named as every film-wide file, with ".ser" ("i.ser").
std::string SerOutputPath(const ConversionOptions& options, const std::string& filmWideName = {});

// A frame's trailer stamp: with precise time its observation time rounded down to its tick (the plan's
// ObsTicks), else the second that the status line and the texts show.
SerTicks SerStampOf(const FramePlan& plan, bool preciseTime);

// Refuses a frame of this shape that the SER file of the colour mode cannot hold (a side past 65536, a
// frame past 1 GiB), from its header, with the SerError the SER file would raise at it.
void CheckSerOutputShape(const FrameShape& shape, int colourMode);

// The whole film in one SER file, beside the frames' own files. Asked about once, before the first
// frame; built as a temporary and put under its name only when every frame of the film is in it, so
// that a stop or an error leaves no SER file (and any earlier one as it was).
class RunSerOutput : public FilmOutput {
 public:

  // Asks the run's gate about the SER file and creates the temporary. With `skip` an existing SER file
  // is kept and none is written; with `never` the run stops. Throws Error when the SER file would be one
  // of the film's own files. A film-wide name (the WinJUPOS preset's) names it.
  RunSerOutput(const ConversionOptions& options, int frameCount, const RunInputs& inputs, FrameWriters& writers,
               ExistingFileGate& gate, const std::function<CivilTime()>& localClock,
               const std::function<CivilTime()>& utcClock, const std::string& filmWideName = {});
  explicit RunSerOutput(const FilmOutputStart& start)
      : RunSerOutput(start.Options, start.FrameCount, start.Inputs, start.Writers, start.Gate, start.LocalClock,
                     start.UtcClock, start.FilmWideName) {}

  Start Started() const override { return answer_.Started(); }
  bool Writing() const override { return file_ != nullptr; }

  // On a worker: writes the frame's samples at its place in the file. Raises nothing.
  SerFramePart Put(int k, const WriterContext& context, const FramePlan&) override {
    return file_->PutFrame(k, context.Frame);
  }
  // On the run's thread, in film order, before the frame's own files are committed: raises the frame's
  // SER error (another size than the first frame's, a failed write).
  void Add(const SerFramePart& part, const FramePlan& plan) override { file_->AddFrame(part, SerStampOf(plan, precise_)); }
  // After the last frame: the trailer, the count, the commit. False when the run must end interrupted
  // (`never`, and a SER file appeared meanwhile under the name).
  bool Finish() override;
  std::string Path() const override { return path_; }

 private:
  bool precise_ = false;
  FilmFileAnswer answer_;
  std::unique_ptr<SerFilmFile> file_;
  std::string path_;
};

}  // namespace vantelor
