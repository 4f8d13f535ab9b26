/*
 * Finds output names that Windows would refuse before a run starts. The film-wide paths are
 * checked first, then each frame is planned as in a run and its paths are tested, ending at the
 * first refused one. The test looks at the last part of a path only, so folder names are not
 * examined.
 */
#include "engine/windows_names.h"

#include <array>
#include <cctype>

#include "engine/capture_report.h"
#include "engine/fits_sequence_output.h"
#include "engine/frame_planning.h"
#include "engine/obs_time.h"
#include "engine/output_formats.h"
#include "engine/ser_output.h"

namespace vantelor {
namespace {

std::string_view LastPart(std::string_view path) {
  // Both slashes count on every system, because the rules tested are those of Windows wherever the
  // program runs.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsDevice(std::string_view stem) {
  // Windows drops the spaces that end a name before it looks for a device.
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : plain) {
    if (SameLetters(stem, device)) return true;
  }
  // Exactly three letters and a digit from 1 to 9: "com1" goes on to the comparison, while "COM0"
  // and "COM10" are ordinary names.
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  return SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT");
}

}  // namespace

bool IsNameWindowsRefuses(std::string_view path) {
  const std::string_view name = LastPart(path);
  // The folder is already cut off, so the colon of the drive in "C:\out\a.pic" does not count.
  if (name.find(':') != std::string_view::npos) return true;
  // Cut at the first dot, not the last: "nul.tar.gz" is tested as "nul". Without a dot, find gives
  // npos and the whole name is tested.
  return IsDevice(name.substr(0, name.find('.')));
}

std::optional<std::string> FindWindowsRefusedOutput(const ConversionOptions& options, const FrameSource& source,
                                                    const OutputFormats& formats) {
  try {
    // The film-wide files first, named as the run names them (without the WinJUPOS preset, whose names
    // are dates).
    const bool sequence = options.FitsSequenceOutput && options.ColourMode != kModeLayers;
    for (const auto& [wanted, path] : {std::pair{options.SerOutput, SerOutputPath(options)},
                                       std::pair{sequence, FitsSequencePath(options)},
                                       std::pair{options.Report, CaptureReportPath(options)}}) {
      if (wanted && IsNameWindowsRefuses(path)) return path;
    }
    // A copy, because the source may replace the prefix and the caller's options must stay as they
    // are.
    ConversionOptions runOptions = options;
    runOptions.InputPrefix = source.NamePrefix(options.InputPrefix);
    const ObsTimeRule rule(runOptions);
    for (int k = 0; k < source.FrameCount(); ++k) {
      // The source counts frames from 0, the plan from 1.
      const FramePlan plan = PlanFrame(runOptions, rule, source.FrameName(k), k + 1, source.RecordedTime(k), formats);
      for (const PlannedOutput& output : plan.Outputs) {
        for (const std::string& path : output.Paths) {
          if (IsNameWindowsRefuses(path)) return path;
        }
      }
    }
  } catch (const std::exception&) {
    // The run raises the same error, where the user expects it.
  }
  return std::nullopt;
}

}  // namespace vantelor
