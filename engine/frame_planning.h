#pragma once

#include <cstdint>
#include <string>

#include "engine/conversion_options.h"
#include "engine/frame_source.h"
#include "engine/obs_time.h"
#include "engine/output_formats.h"
#include "formats/frame_plan.h"

namespace vantelor {

// Whether a file stands under an output name, so that writing there would replace it. Every decision
// about existing outputs goes through this one test.
bool OutputExists(const std::string& path);

// The plan of one frame: one entry per format of `formats` that the options choose, with its output
// paths for the colour mode, and the observation texts, from the frame's recording time by the run's
// rule. `runIndex` counts the frames from 1.
FramePlan PlanFrame(const ConversionOptions& options, const ObsTimeRule& obsTimeRule, const std::string& frameName,
                    int runIndex, UnixNanos recordedTime,
                    const OutputFormats& formats = OutputFormats::Standard());

// Whether the frames' outputs are named from the options' name template (not the WinJUPOS preset,
// which names only the film-wide outputs).
bool UsesFrameTemplate(const ConversionOptions& options);
// Before anything is written: with a name template, throws Error when the template is not
// valid or gives two outputs one name (letter case aside), naming both frames.
void CheckDistinctOutputNames(const ConversionOptions& options, const ObsTimeRule& obsTimeRule, const FrameSource& source,
                              const OutputFormats& formats);

}  // namespace vantelor
