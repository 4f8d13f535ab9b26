#include "engine/frame_planning.h"

#include "engine/obs_time.h"
#include "engine/output_names.h"
#include "engine/path_text.h"
#include "formats/output_paths.h"
#include "frames/samples.h"
#include "platform/dir_search.h"

namespace vantelor {
namespace {

std::vector<std::string> PathsOf(const ConversionOptions& options, const std::string& base,
                                 const std::string& numberText, const std::string& extension) {
  if (options.ColourMode == kModeMono || options.ColourMode == kModeMean) {
    return {SingleFilePath(base + numberText, extension)};
  }
  if (options.ColourMode == kModeLayers) {
    const auto paths = LayerFilePaths(base, numberText, extension);
    return {paths.begin(), paths.end()};
  }
  return {};
}

}  // namespace

bool OutputExists(const std::string& path) { return OutputNameTaken(path); }

FramePlan PlanFrame(const ConversionOptions& options, const ObsTimeRule& obsTimeRule, const std::string& frameName,
                    int runIndex, UnixNanos recordedTime, const OutputFormats& formats) {
  const OutputName name = NameOutputs(frameName, options, runIndex);
  FramePlan plan;
  plan.ObsTime = obsTimeRule.ObsTime(runIndex - 1, recordedTime);
  const ObsTexts obs = ObsTextsFor(plan.ObsTime);
  plan.Base = AddBackslash(options.OutputFolder) + name.NamePart;
  plan.NumberText = name.NumberText;
  plan.DateText = obs.DateText;
  plan.TimeText = obs.TimeText;
  for (const FrameOutputFormat& format : formats.PerFrame) {
    if (!format.Enabled(options)) continue;
    plan.Outputs.push_back({format.Name, PathsOf(options, plan.Base, plan.NumberText, format.Extension), format.MakeWriter});
  }
  return plan;
}

}  // namespace vantelor
