/*
 * Builds the table of output formats and works out what a run's chosen ones can take of a frame.
 * Each entry pairs a test on the options with its limits and a factory for its writer. Standard
 * gives out the one shared table, and LimitsFor walks it, merging the limits of the enabled
 * entries. Adding a format means adding an entry in MakeStandard.
 */
#include "engine/output_formats.h"

#include "engine/fits_sequence_output.h"
#include "engine/ser_output.h"
#include "formats/fits_writer.h"
#include "formats/output_paths.h"
#include "formats/pic_writer.h"
#include "frames/samples.h"

namespace vantelor {
namespace {

constexpr std::int64_t kPicRowSamples = 4097;  // the samples of one PIC row

// Zero stands for no limit.
std::int64_t Stricter(std::int64_t a, std::int64_t b) {
  // Zero must be handled before std::min, which would otherwise pick it as the smallest: 0 and
  // 4097 give 4097.
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

// Called once per depth. An option depth other than 16 counts as 8, so with FITS output on exactly
// one of the two entries is enabled. The lambdas hold depth by value because they outlive this
// call.
FrameOutputFormat FitsFormat(int depth) {
  return {"FITS " + std::to_string(depth), kFitsExtension,
          [depth](const ConversionOptions& o) { return o.FitsOutput && (o.FitsDepth == 16 ? 16 : 8) == depth; },
          FrameLimits{0, kMaxScanLineOffset},
          [depth](const WriterContext& context, const FramePlan& plan, const std::vector<std::string>& paths) {
            return std::make_unique<FitsFiles>(context, plan, paths, depth);
          }};
}

OutputFormats MakeStandard() {
  // The order of the push_back calls matters: files are committed and listed in it.
  OutputFormats formats;
  formats.PerFrame.push_back({"PIC", kPicExtension, [](const ConversionOptions& o) { return o.PicOutput; },
                              FrameLimits{kPicRowSamples, kMaxScanLineOffset},
                              [](const WriterContext& context, const FramePlan& plan,
                                 const std::vector<std::string>& paths) {
                                return std::make_unique<PicFiles>(context, plan, paths);
                              }});
  formats.PerFrame.push_back(FitsFormat(8));
  formats.PerFrame.push_back(FitsFormat(16));
  // The SER file's rows are sampled as the other formats' are.
  formats.FilmWide.push_back({"SER", [](const ConversionOptions& o) { return o.SerOutput; }, FrameLimits{0, kMaxScanLineOffset},
                              [](const FilmOutputStart& start) { return std::make_unique<RunSerOutput>(start); },
                              CheckSerOutputShape});
  // No shape check is given, so CheckShape stays empty and LimitsFor passes over it.
  formats.FilmWide.push_back({"FITS séquence", [](const ConversionOptions& o) { return o.FitsSequenceOutput; },
                              FrameLimits{0, kMaxScanLineOffset},
                              [](const FilmOutputStart& start) {
                                return std::make_unique<RunFitsSequenceOutput>(start);
                              }});
  return formats;
}

}  // namespace

const OutputFormats& OutputFormats::Standard() {
  // Built on first use, once even with several threads, and alive until the program ends, so
  // callers may keep the reference.
  static const OutputFormats standard = MakeStandard();
  return standard;
}

FrameLimits OutputFormats::LimitsFor(const ConversionOptions& options) const {
  FrameLimits limits;
  const auto take = [&limits](const FrameLimits& more) {
    // PIC with SER gives 4097 samples a row, since SER's 0 sets no bound.
    limits.MaxRowSamples = Stricter(limits.MaxRowSamples, more.MaxRowSamples);
    limits.MaxScanLineOffset = Stricter(limits.MaxScanLineOffset, more.MaxScanLineOffset);
  };
  for (const FrameOutputFormat& format : PerFrame) {
    if (format.Enabled(options)) take(format.Limits);
  }
  for (const FilmOutputFormat& format : FilmWide) {
    if (!format.Enabled(options)) continue;
    take(format.Limits);
    // Calling an empty std::function would throw, so entries without a check stop here.
    if (!format.CheckShape) continue;
    // The check and the colour mode are copied into the closure, which can therefore outlive the
    // options passed in.
    limits.ShapeChecks.push_back(
        [check = format.CheckShape, mode = options.ColourMode](const FrameShape& shape) { check(shape, mode); });
  }
  return limits;
}

}  // namespace vantelor
