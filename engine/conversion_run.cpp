#include "engine/conversion_run.h"

#include "engine/confirm_overwrite.h"
#include "engine/duration_text.h"
#include "engine/film_scan.h"
#include "engine/obs_time.h"
#include "engine/output_names.h"
#include "engine/path_text.h"
#include "frames/frame_loader.h"
#include "frames/samples.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {
namespace {

// An exposure text that is no duration raises its error here, when the run starts.
WriterSettings WriterSettingsOf(const ConversionOptions& options) {
  WriterSettings settings{options.ColourMode, options.FitsDepth, options.ObjectName,  options.Telescope,
                          options.Instrument, options.Observer,  options.Comment,     options.PreciseTime,
                          std::nullopt};
  if (options.PreciseTime) settings.Exposure = ParseDurationText(options.ExposureText);
  return settings;
}

}  // namespace

RunOutcome RunConversion(const ConversionOptions& options, FrameState& frame, RunHost& host, FrameWriters& writers,
                         std::function<CivilTime()> localClock, std::function<CivilTime()> utcClock) {
  const int frameCount = ScanFilm(options, frame, host);
  ShowCurrentFrame(frame, options.ColourMode, host, FrameLimits::ForOutputs(options.PicOutput, options.FitsOutput));

  const FrameFormat firstFormat = frame.CurrentFrame.Format();
  if (options.ColourMode == kModeLayers && firstFormat != FrameFormat::Bit24 && firstFormat != FrameFormat::Bit32) {
    host.ShowMessage("Le format de l'image doit etre 24 ou 32 bits pour permettre la séparation des couleurs");
    return RunOutcome::Refused;
  }

  RunOverwriteQuestion question(host);
  bool Continue = true;
  const WriterSettings settings = WriterSettingsOf(options);
  const ObsTimeRule obsTimeRule(options);
  WriterContext context{frame, settings, question, std::move(localClock), std::move(utcClock)};
  const std::string folder = AddBackslash(options.FilmFolder);
  const std::vector<FoundFile> frames = FilmFrames(options.FilmFolder, TrimText(options.InputPrefix));
  const bool singleFile = options.ColourMode == kModeMono || options.ColourMode == kModeMean;
  const bool layers = options.ColourMode == kModeLayers;

  host.SetProgressMax(frameCount);
  int RunIndex = 0;
  for (const FoundFile& file : frames) {
    ++RunIndex;
    frame.CurrentFramePath = folder + file.Name;
    const OutputName name = NameOutputs(file.Name, options, RunIndex);
    context.FrameObsTime = obsTimeRule.ObsTime(RunIndex - 1, file.LastWriteTime);
    const ObsTexts obs = ObsTextsFor(context.FrameObsTime);
    host.SetStatus(file.Name + " " + obs.DateText + " " + obs.TimeText + " UTC");
    // A frame that vanished since the search would leave the previous frame in memory under its name.
    if (!FileExists(frame.CurrentFramePath)) throw BitmapError::CannotOpen(frame.CurrentFramePath);
    ShowCurrentFrame(frame, options.ColourMode, host, FrameLimits::ForOutputs(options.PicOutput, options.FitsOutput));
    host.RepaintNow();
    PrepareFrameForSamples(frame, options.ColourMode);

    const std::string base = AddBackslash(options.OutputFolder) + name.NamePart;
    question.SkipFrame = false;
    if (options.PicOutput) {
      if (singleFile) writers.WritePic(context, base + name.NumberText, obs.DateText, obs.TimeText, Continue);
      if (layers) writers.WritePicLayers(context, base, name.NumberText, obs.DateText, obs.TimeText, Continue);
      if (!Continue) break;
    }
    if (options.FitsOutput && !question.SkipFrame) {
      if (singleFile) writers.WriteFits(context, base + name.NumberText, obs.DateText, obs.TimeText, Continue);
      if (layers) writers.WriteFitsLayers(context, base, name.NumberText, obs.DateText, obs.TimeText, Continue);
      if (!Continue) break;
    }
    host.SetProgressPosition(RunIndex);
  }

  host.SetStatus(Continue ? "Convertion terminée." : "Convertion interrompue.");
  return Continue ? RunOutcome::Completed : RunOutcome::Interrupted;
}

}  // namespace vantelor
