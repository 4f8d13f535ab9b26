#pragma once

#include <string>

#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "platform/avi_file.h"

namespace vantelor {

// Reads frame k of `film` into `frame` for the colour mode, as LoadSerFrame does for a SER frame: its
// 24-bit picture (YUV frames as RGB in colour mode 2, their Y plane otherwise; brought to 8 bits in
// colour mode 0), what it is (size, depth, planes, label) and the samples of a 16-bit frame. A frame
// past `limits` is refused from the header before it is read.
void LoadAviFrame(FrameState& frame, const AviFile& film, int k, int colourMode, const FrameLimits& limits = {});

}  // namespace vantelor
