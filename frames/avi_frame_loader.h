#pragma once

#include <string>

#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "frames/frame_view.h"
#include "platform/avi_file.h"

namespace vantelor {

// Reads frame k of `film` into `frame` for the colour mode, as ShowSerFrame does for a SER frame: its
// 24-bit picture (YUV frames as RGB in colour mode 2, their Y plane otherwise; brought to 8 bits in
// colour mode 0), what it is in FrameState::Ser (with the samples of a 16-bit frame), its size, the
// preview and " Format: " with the label. A frame past `limits` is refused from the header with RangeError before it is read.
void ShowAviFrame(FrameState& frame, const AviFile& film, int k, int colourMode, FrameView& view,
                  const FrameLimits& limits = {});

}  // namespace vantelor
