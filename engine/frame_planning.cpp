/*
 * Turns a frame's name, index and recorded time into the output paths and observation texts of its
 * plan. PlanFrame makes the paths for each enabled format, either from the name part and number or
 * by expanding a name template. CheckDistinctOutputNames runs the same PlanFrame over every frame
 * of the source, so the names it compares are built by the rules the run uses.
 */
#include "engine/frame_planning.h"

#include <cctype>
#include <unordered_map>

#include "engine/name_template.h"
#include "engine/obs_time.h"
#include "engine/output_names.h"
#include "engine/path_text.h"
#include "formats/output_paths.h"
#include "frames/samples.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/text.h"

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
  // Any other colour mode has no paths. The format still gets its entry in the plan, with an empty
  // list, and FrameCommit passes over an empty set of paths.
  return {};
}

}  // namespace

bool OutputExists(const std::string& path) { return OutputNameTaken(path); }

FramePlan PlanFrame(const ConversionOptions& options, const ObsTimeRule& obsTimeRule, const std::string& frameName,
                    int runIndex, UnixNanos recordedTime, const OutputFormats& formats) {
  const OutputName name = NameOutputs(frameName, options, runIndex);
  FramePlan plan;
  // runIndex counts from 1 and the time rule is asked with an index from 0, so the film's first
  // frame asks for index 0.
  plan.ObsTime = obsTimeRule.ObsTime(runIndex - 1, recordedTime);
  plan.ObsTicks = obsTimeRule.ObsTicks(runIndex - 1, recordedTime);
  const ObsTexts obs = ObsTextsFor(plan.ObsTime);
  plan.Base = AddBackslash(options.OutputFolder) + name.NamePart;
  plan.NumberText = name.NumberText;
  plan.DateText = obs.DateText;
  plan.TimeText = obs.TimeText;
  NameFields fields{TrimText(options.OutputPrefix), plan.NumberText, FilmStem(options.FilmFolder), "",
                    plan.ObsTime,                   options.ObjectName, ""};
  // With a name template every path is the template's; else the name part, the layer's mark, the number.
  const auto pathsOf = [&](const std::string& extension) {
    // Tested at each call, so every format of the frame follows the same naming; only the
    // extension differs between formats.
    if (!UsesFrameTemplate(options)) return PathsOf(options, plan.Base, plan.NumberText, extension);
    std::vector<std::string> paths;
    const std::string folder = AddBackslash(options.OutputFolder);
    if (options.ColourMode == kModeMono || options.ColourMode == kModeMean) {
      paths.push_back(folder + ExpandNameTemplate(options.NameTemplate, fields) + extension);
    } else if (options.ColourMode == kModeLayers) {
      for (const char* layer : {"r", "g", "b"}) {
        // fields is captured by reference and shared by the calls for all formats. Each pass sets
        // Layer again before expanding, so the next format starts afresh at "r" whatever the last
        // one left behind.
        fields.Layer = layer;
        paths.push_back(folder + ExpandNameTemplate(options.NameTemplate, fields) + extension);
      }
    }
    return paths;
  };
  for (const FrameOutputFormat& format : formats.PerFrame) {
    if (!format.Enabled(options)) continue;
    plan.Outputs.push_back({format.Name, pathsOf(format.Extension), format.MakeWriter});
  }
  return plan;
}

bool UsesFrameTemplate(const ConversionOptions& options) {
  return !options.NameTemplate.empty() && !IsWinJuposPreset(options.NameTemplate);
}

void CheckDistinctOutputNames(const ConversionOptions& options, const ObsTimeRule& obsTimeRule, const FrameSource& source,
                              const OutputFormats& formats) {
  if (!UsesFrameTemplate(options)) return;
  CheckNameTemplate(options.NameTemplate);
  // Keys folded as the paths' texts compare: letter case aside, as on Windows.
  std::unordered_map<std::string, int> owners;
  for (int k = 0; k < source.FrameCount(); ++k) {
    const FramePlan plan = PlanFrame(options, obsTimeRule, source.FrameName(k), k + 1, source.RecordedTime(k), formats);
    for (const PlannedOutput& output : plan.Outputs) {
      for (const std::string& path : output.Paths) {
        std::string key = path;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // emplace leaves an existing entry as it is, so at->second is the first frame that took
        // the name. With a template that gives frames 0 and 1 the same text, k = 1 finds owner 0
        // and the error names both. The key may have been moved from by now, which is why the
        // messages use path.
        const auto [at, added] = owners.emplace(std::move(key), k);
        if (added) continue;
        // The owner is this very frame, so two of its own paths collide, as the three layers do
        // when the template expands alike for "r", "g" and "b".
        if (at->second == k) {
          throw Error("Le modèle de nom donne le même nom aux couches de l'image " + source.FrameName(k) +
                             " : " + path + " (ajoutez {layer})");
        }
        throw Error("Le modèle de nom donne le même nom aux images " + source.FrameName(at->second) + " et " +
                           source.FrameName(k) + " : " + path);
      }
    }
  }
}

}  // namespace vantelor
