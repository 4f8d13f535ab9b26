#include "engine/ser_output.h"

#include "engine/frame_planning.h"
#include "formats/ser_writer.h"
#include "frames/samples.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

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
  return FilmWideOutputPath(options, filmWideName, ".ser");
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
    : precise_(options.PreciseTime) {
  const bool knownMode = options.ColourMode == kModeMono || options.ColourMode == kModeMean ||
                         options.ColourMode == kModeLayers;
  if (!options.SerOutput || !knownMode || frameCount <= 0) return;
  const std::string path = SerOutputPath(options, filmWideName);
  path_ = path;
  // "Keep name" into the SER film's own folder, by whatever path, would replace the film by its copy.
  inputs.RefuseAsOutput(path, "Le fichier SER de sortie");
  // The SER file is one output of one file: kept whole, or written.
  if (!answer_.Ask(gate, path)) return;
  SerWriterSettings settings;
  settings.Observer = options.Observer;
  settings.Instrument = options.Instrument;
  settings.Telescope = options.Telescope;
  settings.UtcMinusLocal = UtcMinusLocal(localClock, utcClock);
  file_ = writers.OpenSerFilm(path, options.ColourMode, settings);
}

bool RunSerOutput::Finish() {
  if (!file_) return true;
  const bool committed = answer_.Commit(*file_);
  file_.reset();
  return committed;
}

}  // namespace vantelor
