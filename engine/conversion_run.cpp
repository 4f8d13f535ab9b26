#include "engine/conversion_run.h"

#include <exception>
#include <optional>
#include <vector>

#include "engine/capture_metadata.h"
#include "engine/capture_report.h"
#include "engine/film_scan.h"
#include "engine/frame_commit.h"
#include "engine/frame_planning.h"
#include "engine/frame_selection.h"
#include "engine/frames_in_flight.h"
#include "engine/name_template.h"
#include "engine/obs_time.h"
#include "engine/ordered_pipeline.h"
#include "engine/released_commits.h"
#include "engine/run_inputs.h"
#include "engine/windows_names.h"
#include "frames/frame_loader.h"
#include "frames/ser_frame_loader.h"
#include "frames/samples.h"
#include "platform/output_folder_names.h"
#include "platform/text.h"

namespace vantelor {
namespace {

// One frame on its way from a worker to the run's thread. An error is kept where it happened, so that
// the run raises it at the same point of the frame as a run on one thread would.
struct FrameWork {
  std::exception_ptr PlanError;  // before the frame's status line
  FramePlan Plan;
  std::string Status;
  std::string Warning;   // after its status line
  std::string Appended;  // " Format: " and the frame's label, once loaded
  std::exception_ptr LoadError;  // after its status line, before any question
  PendingFrame Pending;
  std::vector<SerFramePart> FilmParts;  // one per film-wide output being written
};

class Run {
 public:
  Run(const ConversionOptions& options, const FrameSource& source, RunHost& host, FrameWriters& writers,
      const RunControl& control, std::function<CivilTime()> localClock, std::function<CivilTime()> utcClock)
      : options_(options),
        host_(host),
        writers_(writers),
        obsTimeRule_(options),
        localClock_(std::move(localClock)),
        utcClock_(std::move(utcClock)),
        formats_(*control.Formats),
        gate_(control.Overwrite, host, !writers.AsksBeforeReplacing()),
        commit_(gate_, writers),
        stop_(control.Stop),
        source_(source),
        selection_(options, source.FrameCount()),
        inputs_(options.FilmFolder, source.InputFiles(), source.InputIdentities()) {
    obsTimeRule_.CheckFrames(source.FrameCount());
  }

  // The progress bar's end: the scan's count for the whole film (which a prefix with blanks can make
  // differ from the frames converted), else the frames selected.
  int ProgressEnd(int scanned) const { return selection_.IsWholeFilm() ? scanned : selection_.Count(); }

  bool Continue = true;

  // Before anything is written: a name template that would give two outputs one name stops the run,
  // and the WinJUPOS preset names the film-wide outputs from the middle of the frames converted.
  void SettleNames() {
    CheckDistinctOutputNames(options_, obsTimeRule_, source_, formats_);
    const int count = selection_.Count();
    if (!IsWinJuposPreset(options_.NameTemplate) || count <= 0) return;
    const int firstK = selection_.FilmIndex(0);
    const int lastK = selection_.FilmIndex(count - 1);
    const UnixNanos first = obsTimeRule_.ObsTime(firstK, source_.RecordedTime(firstK));
    const UnixNanos last = obsTimeRule_.ObsTime(lastK, source_.RecordedTime(lastK));
    filmWideName_ = WinJuposName(first + (last - first) / 2, options_.ObjectName);
  }

  // Before the first frame: each chosen film-wide output's one question, and its temporary.
  void StartFilmOutputs() {
    const FilmOutputStart start{options_,  selection_.Count(), inputs_,   writers_,
                                gate_,     localClock_,        utcClock_, filmWideName_};
    for (const FilmOutputFormat& format : formats_.FilmWide) {
      if (!Continue || !format.Enabled(options_)) continue;
      std::unique_ptr<FilmOutput> output = format.Start(start);
      Continue = output->Started() != FilmOutput::Start::Stop;
      if (output->Writing()) filmOutputs_.push_back(std::move(output));
    }
  }
  // After the last frame.
  void FinishFilmOutputs() {
    for (const std::unique_ptr<FilmOutput>& output : filmOutputs_) {
      const std::string path = output->Path();
      if (Continue) Continue = output->Finish();
      if (Continue && report_) report_->AddFile(path);
    }
  }

  // The capture report, asked for with its film's first frame; written last, once the run is complete.
  void StartReport(const FrameState& first) {
    if (!options_.Report) return;
    report_.emplace(options_, inputs_, first.FormatText,
                    first.FrameWidth, first.FrameHeight, filmWideName_);
  }
  void FinishReport() {
    // Under `never` and `skip` an existing report is kept, as any file they meet.
    const OverwritePolicy policy = gate_.Policy();
    const bool keeps = policy == OverwritePolicy::Never || policy == OverwritePolicy::Skip;
    if (Continue && report_) report_->Write(writers_, keeps ? CommitMode::NoReplace : CommitMode::Replace);
  }

  // The first frame as the film's scan showed it, when it is frame 0: the run takes it as it is
  // rather than read its file again.
  FrameState* FirstFrame = nullptr;

  // The j-th frame converted is the film's frame k = selection_.FilmIndex(j): its name, number and time
  // are the film's, its place in the run's film-wide outputs j.
  void OnThisThread(FrameState& frame) {
    for (int j = 0; j < selection_.Count() && GoesOn(); ++j) {
      const int k = selection_.FilmIndex(j);
      FrameWork work = Plan(k);
      if (work.PlanError) std::rethrow_exception(work.PlanError);
      host_.SetStatus(work.Status);
      if (!work.Warning.empty()) host_.Warn(work.Warning);
      Load(k, frame);
      ShowFrame(frame, host_);
      host_.RepaintNow();
      work.Pending = writers_.Write(ContextFor(frame, work.Plan), work.Plan);
      PutFilmOutputs(j, frame, work);
      Finish(j, work);
    }
  }

  void OnWorkers(const FramesInFlight& inFlight) {
    std::vector<FrameState> frames(static_cast<std::size_t>(inFlight.Workers));
    for (FrameState& frame : frames) frame.HeaderOnly = !writers_.ReadsSamples();
    // Outlives the workers, who commit released frames between their own. The frames in flight that
    // the plan allows are shared: half ahead on the workers, half released and waiting for their renames.
    const int releasable = writers_.CommitsOnAnyThread() ? inFlight.Ahead / 2 : 0;
    ReleasedCommits released([this](PendingFrame& pending) { commit_.Commit(pending); },
                             static_cast<std::size_t>(releasable));
    released_ = releasable > 0 ? &released : nullptr;
    OrderedPipeline<FrameWork> pipeline(
        inFlight.Workers, selection_.Count(), inFlight.Ahead - releasable,
        [&](int j, int worker) {
          released.CommitReleased();
          return Prepare(j, frames[static_cast<std::size_t>(worker)]);
        },
        inFlight.Batch);
    try {
      for (int j = 0; j < selection_.Count() && GoesOn(); ++j) {
        FrameWork work = pipeline.Take();
        if (work.PlanError) std::rethrow_exception(work.PlanError);
        host_.SetStatus(work.Status);
        if (!work.Warning.empty()) host_.Warn(work.Warning);
        host_.AppendStatus(work.Appended);
        if (work.LoadError) std::rethrow_exception(work.LoadError);
        host_.RepaintNow();
        Finish(j, work);
      }
    } catch (...) {
      // The frames released before the error are committed, as they would have been one by one; an
      // error of theirs came first.
      released_ = nullptr;
      released.Finish();
      throw;
    }
    released_ = nullptr;
    released.Finish();
  }

 private:
  // Whether the next frame is taken: no No so far, and no stop asked for. An error of a released
  // frame's commit is raised here.
  bool GoesOn() {
    if (released_ != nullptr) released_->RaiseError();
    if (Continue && stop_ != nullptr && stop_->load()) Continue = false;
    return Continue;
  }

  // Whether the frame's commit may be left to another thread: it asks nothing, cannot stop the run, and
  // raises no error of its writing.
  bool Releasable(const PendingFrame& pending) const {
    if (released_ == nullptr || pending.Error) return false;
    for (const PendingFiles& files : pending.Outputs) {
      if (files.Error) return false;
    }
    const OverwritePolicy policy = gate_.Policy();
    return policy == OverwritePolicy::All || policy == OverwritePolicy::Skip ||
           (policy == OverwritePolicy::Ask && gate_.OverwriteAll());
  }

  FrameWork Plan(int k) {
    FrameWork work;
    try {
      work.Plan = PlanFrame(options_, obsTimeRule_, source_.FrameName(k), k + 1, source_.RecordedTime(k), formats_);
      for (const PlannedOutput& output : work.Plan.Outputs) {
        for (const std::string& path : output.Paths) inputs_.RefuseAsOutput(path, "Le fichier de sortie");
      }
      work.Status = source_.FrameName(k) + " " + work.Plan.DateText + " " + work.Plan.TimeText + " UTC";
      if (!obsTimeRule_.Typed()) work.Warning = source_.TimeWarning(k);
    } catch (FrameTimeError& e) {
      e.SetPath(source_.FrameLabel(k));
      work.PlanError = std::current_exception();
    } catch (...) {
      work.PlanError = std::current_exception();
    }
    return work;
  }

  void Load(int k, FrameState& frame) {
    if (k == 0 && FirstFrame == &frame) {
      source_.PrepareFirstFrame(frame, options_.ColourMode);
    } else {
      source_.LoadFrame(k, frame, options_.ColourMode);
    }
  }

  // A worker's whole part of the j-th frame converted; it raises nothing. Frame 0 may be the one the
  // scan showed, which nothing else touches while the workers run.
  FrameWork Prepare(int j, FrameState& workerFrame) {
    const int k = selection_.FilmIndex(j);
    FrameState& frame = k == 0 && FirstFrame != nullptr ? *FirstFrame : workerFrame;
    FrameWork work = Plan(k);
    if (work.PlanError) return work;
    try {
      Load(k, frame);
      work.Appended = " Format: " + frame.FormatText;
    } catch (...) {
      work.LoadError = std::current_exception();
      return work;
    }
    try {
      work.Pending = writers_.Write(ContextFor(frame, work.Plan), work.Plan);
    } catch (...) {
      // Raised at the commit, before any of the frame's files, as a run on one thread would raise it.
      work.Pending = PendingFrame::For(work.Plan);
      work.Pending.Error = std::current_exception();
    }
    PutFilmOutputs(j, frame, work);
    return work;
  }

  void PutFilmOutputs(int j, const FrameState& frame, FrameWork& work) {
    const WriterContext context = ContextFor(frame, work.Plan);
    for (const std::unique_ptr<FilmOutput>& output : filmOutputs_) work.FilmParts.push_back(output->Put(j, context, work.Plan));
  }

  WriterContext ContextFor(const FrameState& frame, const FramePlan& plan) const {
    return WriterContext{frame, options_, localClock_, utcClock_, plan.ObsTime};
  }

  // On the run's thread: the questions and commits, then the progress.
  void Finish(int j, FrameWork& work) {
    for (std::size_t i = 0; i < filmOutputs_.size(); ++i) filmOutputs_[i]->Add(work.FilmParts[i], work.Plan);
    if (Releasable(work.Pending)) {
      released_->Release(std::move(work.Pending));
    } else {
      // In film order: the frames released before this one first.
      if (released_ != nullptr) released_->Finish();
      Continue = commit_.Commit(work.Pending);
    }
    if (Continue && report_) report_->AddFrame(work.Plan);
    if (Continue) host_.SetProgressPosition(j + 1);
  }

  const ConversionOptions& options_;
  RunHost& host_;
  FrameWriters& writers_;
  const ObsTimeRule obsTimeRule_;
  const std::function<CivilTime()> localClock_;
  const std::function<CivilTime()> utcClock_;
  const OutputFormats& formats_;
  ExistingFileGate gate_;
  FrameCommit commit_;
  // While workers run: the commits of frames released to them, or none.
  ReleasedCommits* released_ = nullptr;
  const std::atomic<bool>* const stop_;
  // Outlive the workers, who write into their files.
  std::vector<std::unique_ptr<FilmOutput>> filmOutputs_;
  std::optional<CaptureReport> report_;
  // The film-wide outputs' name instead of the usual one (the WinJUPOS preset), or empty.
  std::string filmWideName_;
  // The run asks the film for its frames, not knowing which kind of film it is.
  const FrameSource& source_;
  const FrameSelection selection_;
  const RunInputs inputs_;
};

// The output files each frame gets, for the temporaries the frames made ahead hold.
int FilesPerFrame(const ConversionOptions& options, const OutputFormats& formats) {
  int files = 0;
  for (const FrameOutputFormat& format : formats.PerFrame) files += format.Enabled(options) ? 1 : 0;
  return options.ColourMode == kModeLayers ? 3 * files : files;
}

}  // namespace

RunOutcome RunConversion(const ConversionOptions& options, FrameState& frame, RunHost& host, FrameWriters& writers,
                         const RunControl& control, std::function<CivilTime()> localClock,
                         std::function<CivilTime()> utcClock) {
  FrameLimits limits = control.Formats->LimitsFor(options);
  limits.MaxFrameMemory = control.MemoryBudget;
  frame.HeaderOnly = !writers.ReadsSamples();
  // The film is opened and listed once; the scan, the check of the output names and the run read the
  // same source.
  host.SetProgressPosition(0);
  const std::unique_ptr<FrameSource> source = OpenFilm(options, limits, *control.Kinds);
  if (control.OnWindowsRefusedName) {
    if (const auto refused = FindWindowsRefusedOutput(options, *source, *control.Formats)) {
      control.OnWindowsRefusedName(*refused);
    }
  }
  ReportScan(*source, frame, host);
  const int frameCount = source->ScannedCount();
  source->ShowFirstFrame(frame, options.ColourMode, host);

  if (options.ColourMode == kModeLayers && !HasColourLayers(frame)) {
    host.ShowMessage(frame.FromFilmFile ? "Le film est en " + frame.FormatText +
                                         " : un film mono ou Bayer n'a pas de couches de couleur à séparer"
                                   : "Le format de l'image doit etre 24 ou 32 bits pour permettre la séparation des couleurs");
    return RunOutcome::Refused;
  }

  ConversionOptions runOptions = options;
  runOptions.InputPrefix = source->NamePrefix(options.InputPrefix);
  // Each film's log gives its frames' times (ScanFilm); the first film's gives the cards and texts.
  std::optional<RunCaptureLog> log;
  for (const std::string& film : options.UseCaptureLog ? FilmsOf(options) : std::vector<std::string>{}) {
    std::optional<RunCaptureLog> found = FindCaptureLog(film);
    if (!found) continue;
    host.SetStatus("Journal de capture : " + found->Name);
    if (film == options.FilmFolder && !log) log = std::move(found);
  }
  if (log) {
    FillTextsFromCaptureLog(log->Log, source->HeaderTexts(), runOptions);
    AddCaptureLogCards(log->Log, runOptions);
  } else {
    FillTextsFromFilmHeader(source->HeaderTexts(), runOptions);
  }
  // What stands in the output folder, read once: a look-up of an output that is not there costs nothing.
  ListOutputFolder(runOptions.OutputFolder);
  Run run(runOptions, *source, host, writers, control, std::move(localClock), std::move(utcClock));
  if (source->FirstShownIsFrameZero()) run.FirstFrame = &frame;
  host.SetProgressMax(run.ProgressEnd(frameCount));
  run.SettleNames();
  run.StartReport(frame);
  run.StartFilmOutputs();
  const FramesInFlight inFlight =
      PlanFramesInFlight(control.Jobs, frame.MemoryBytes, control.MemoryBudget, FilesPerFrame(options, *control.Formats),
                         control.FitJobsToFrames);
  if (run.Continue && inFlight.Workers <= 1) run.OnThisThread(frame);
  if (run.Continue && inFlight.Workers > 1) run.OnWorkers(inFlight);
  run.FinishFilmOutputs();
  run.FinishReport();
  host.SetStatus(run.Continue ? "Convertion terminée." : "Convertion interrompue.");
  return run.Continue ? RunOutcome::Completed : RunOutcome::Interrupted;
}

}  // namespace vantelor
