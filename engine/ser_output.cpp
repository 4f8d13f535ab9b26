#include "engine/ser_output.h"

#include <algorithm>

#include <cctype>

#include "engine/film_kinds.h"
#include "engine/frame_planning.h"
#include "engine/path_text.h"
#include "frames/samples.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {
namespace {

bool IsSeparator(char c) { return c == '/' || c == kPathSeparator; }

// The last part of the film's path, without a film file's extension.
std::string FilmName(const std::string& filmPath) {
  std::size_t end = filmPath.size();
  while (end > 0 && IsSeparator(filmPath[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !IsSeparator(filmPath[begin - 1])) --begin;
  std::string name = filmPath.substr(begin, end - begin);
  name = FilmKinds::Standard().WithoutFilmExtension(name);
  return name.empty() ? "film" : name;
}

SerTicks TicksOf(const CivilTime& time) { return SerTicksFromCivil(time); }

// UTC minus local time, to the minute: the two clocks are read a moment apart.
SerTicks UtcMinusLocal(const std::function<CivilTime()>& localClock, const std::function<CivilTime()>& utcClock) {
  constexpr SerTicks minute = 60 * kSerTicksPerSecond;
  const SerTicks difference = TicksOf(utcClock()) - TicksOf(localClock());
  const SerTicks half = difference >= 0 ? minute / 2 : -minute / 2;
  return (difference + half) / minute * minute;
}

}  // namespace

std::string SerOutputPath(const ConversionOptions& options) {
  const std::string prefix = TrimText(options.OutputPrefix);
  const std::string name = options.KeepFrameName || prefix.empty() ? FilmName(options.FilmFolder) : prefix;
  return AddBackslash(options.OutputFolder) + name + ".ser";
}

SerTicks SerStampOf(UnixNanos obsTime, bool preciseTime) {
  if (preciseTime) return SerTicksFromUnixNanoseconds(obsTime);
  // The texts round to the millisecond, then drop the milliseconds.
  const std::int64_t millis = RoundToMillis(obsTime);
  const std::int64_t seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
  return SerTicksFromUnixNanoseconds(seconds * 1'000'000'000);
}

RunSerOutput::RunSerOutput(const ConversionOptions& options, int frameCount, const RunInputs& inputs,
                           FrameWriters& writers, ExistingFileGate& gate,
                           const std::function<CivilTime()>& localClock, const std::function<CivilTime()>& utcClock)
    : precise_(options.PreciseTime), gate_(&gate) {
  const bool knownMode = options.ColourMode == kModeMono || options.ColourMode == kModeMean ||
                         options.ColourMode == kModeLayers;
  if (!options.SerOutput || !knownMode || frameCount <= 0) return;
  const std::string path = SerOutputPath(options);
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
