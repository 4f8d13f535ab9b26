#pragma once

#include <functional>
#include <string>

#include "engine/conversion_options.h"
#include "engine/existing_file_gate.h"
#include "engine/run_inputs.h"
#include "formats/frame_plan.h"
#include "formats/frame_writers.h"
#include "formats/writer_context.h"
#include "formats/ser_film_file.h"
#include "frames/frame_state.h"
#include "platform/date_time.h"

namespace vantelor {

// What a film-wide output is started with, before the first frame.
struct FilmOutputStart {
  const ConversionOptions& Options;
  int FrameCount;
  const RunInputs& Inputs;  // the film's files, which the output must not be
  FrameWriters& Writers;
  ExistingFileGate& Gate;
  const std::function<CivilTime()>& LocalClock;
  const std::function<CivilTime()>& UtcClock;
  // The name the film-wide outputs take instead of their usual one (the WinJUPOS preset's), or empty.
  std::string FilmWideName;
};

// An output made of the whole film (one SER file): started before the first frame, given each frame
// by the workers, each frame added in film order on the run's thread, finished after the last frame.
class FilmOutput {
 public:
  enum class Start {
    Write,  // the output is being written
    None,   // nothing is written in this run: not asked for, an empty film, or an existing file kept
    Stop,   // the answer No, or `never` on an existing file: the run converts nothing
  };

  virtual ~FilmOutput() = default;
  virtual Start Started() const = 0;
  virtual bool Writing() const = 0;
  // On a worker: frame k at its place in the output. Raises nothing; an error is kept in the part.
  virtual SerFramePart Put(int k, const WriterContext& context, const FramePlan& plan) = 0;
  // On the run's thread, in film order, before the frame's own files are committed: raises the frame's
  // error.
  virtual void Add(const SerFramePart& part, const FramePlan& plan) = 0;
  // After the last frame: puts the output under its name. False when the run must end interrupted.
  virtual bool Finish() = 0;
  // Where the output goes.
  virtual std::string Path() const = 0;
};

// The name of a film-wide file: the output prefix with `extension` in the output folder ("i.ser"); with
// "keep name", or an empty prefix, the film's own name (its folder's last part, a film file's name
// without its extension). A film-wide name (the WinJUPOS preset's) takes the place of both.
std::string FilmWideOutputPath(const ConversionOptions& options, const std::string& filmWideName,
                               const std::string& extension);

// A film-wide output's one file before the gate: asked about once, before the first frame, and
// committed after the last as the answer allows.
class FilmFileAnswer {
 public:
  // Asks the gate about `path`: true when the file is to be written (Started() is then Write). With
  // `skip` an existing file is kept and none is written; with `never` the run stops.
  bool Ask(ExistingFileGate& gate, const std::string& path);
  FilmOutput::Start Started() const { return start_; }
  // Puts `file` under its name as the answer allows. False when the run must end interrupted (`never`,
  // and a file appeared meanwhile under the name).
  template <typename File>
  bool Commit(File& file) const {
    return file.Commit(ExistingFileGate::CommitOf(decision_)) || gate_->OnNameTaken() != GateDecision::Stop;
  }

 private:
  FilmOutput::Start start_ = FilmOutput::Start::None;
  GateDecision decision_ = GateDecision::Replace;
  const ExistingFileGate* gate_ = nullptr;
};

}  // namespace vantelor
