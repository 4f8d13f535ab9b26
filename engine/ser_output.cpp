#include "engine/ser_output.h"

#include "engine/frame_planning.h"
#include "engine/path_text.h"
#include "formats/ser_writer.h"
#include "frames/samples.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {
namespace {

SerTicks TicksOf(const CivilTime& time) { return SerTicksFromCivil(time); }

// UTC minus local time, to the minute: the two clocks are read a moment apart.
SerTicks UtcMinusLocal(const std::function<CivilTime()>& localClock, const std::function<CivilTime()>& utcClock) {
  constexpr SerTicks minute = 60 * kSerTicksPerSecond;
  const SerTicks difference = TicksOf(utcClock()) - TicksOf(localClock());
  const SerTicks half = difference >= 0 ? minute / 2 : -minute / 2;
  return (difference + half) / minute * minute;
}

}  // namespace

std::string SerOutputPath(const ConversionOptions& options, const std::string& filmWideName) {
  if (!filmWideName.empty()) return AddBackslash(options.OutputFolder) + filmWideName + ".ser";
  const std::string prefix = TrimText(options.OutputPrefix);
  const std::string name = options.KeepFrameName || prefix.empty() ? FilmStem(options.FilmFolder) : prefix;
  return AddBackslash(options.OutputFolder) + name + ".ser";
}

SerTicks SerStampOf(const FramePlan& plan, bool preciseTime) {
  if (preciseTime) return plan.ObsTicks;
  // The texts round to the millisecond, then drop the milliseconds.
  const std::int64_t millis = RoundToMillis(plan.ObsTime);
  const std::int64_t seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
  return SerTicksFromUnixNanoseconds(seconds * 1'000'000'000);
}

void CheckSerOutputShape(const FrameShape& shape, int colourMode) {
  if (colourMode != kModeMono && colourMode != kModeMean && colourMode != kModeLayers) return;
  // The file's samples are those of the other formats: deep frames keep their depth but in colour mode 0.
  const int depth = shape.Depth > 8 && colourMode != kModeMono ? shape.Depth : 8;
  CheckFitsSerFile(colourMode == kModeLayers ? SerColour::Rgb : SerColour::Mono, shape.Width, shape.Height, depth);
}

RunSerOutput::RunSerOutput(const ConversionOptions& options, int frameCount, const RunInputs& inputs,
                           FrameWriters& writers, ExistingFileGate& gate,
                           const std::function<CivilTime()>& localClock, const std::function<CivilTime()>& utcClock,
                           const std::string& filmWideName)
    : precise_(options.PreciseTime), gate_(&gate) {
  const bool knownMode = options.ColourMode == kModeMono || options.ColourMode == kModeMean ||
                         options.ColourMode == kModeLayers;
  if (!options.SerOutput || !knownMode || frameCount <= 0) return;
  const std::string path = SerOutputPath(options, filmWideName);
  path_ = path;
  // "Keep name" into the SER film's own folder, by whatever path, would replace the film by its copy.
  inputs.RefuseAsOutput(path, "Le fichier SER de sortie");
  // The SER file is one output of one file: kept whole, or written.
  decision_ = gate.Decide(path);
  switch (decision_) {
    case GateDecision::Stop: start_ = Start::Stop; return;
    case GateDecision::SkipFile:
    case GateDecision::SkipFrame: return;
    case GateDecision::Replace:
    case GateDecision::WriteNew: break;
  }
  SerWriterSettings settings;
  settings.Observer = options.Observer;
  settings.Instrument = options.Instrument;
  settings.Telescope = options.Telescope;
  settings.UtcMinusLocal = UtcMinusLocal(localClock, utcClock);
  file_ = writers.OpenSerFilm(path, options.ColourMode, settings);
  start_ = Start::Write;
}

bool RunSerOutput::Finish() {
  if (!file_) return true;
  const bool committed = file_->Commit(ExistingFileGate::CommitOf(decision_));
  file_.reset();
  return committed || gate_->OnNameTaken() != GateDecision::Stop;
}

}  // namespace vantelor
