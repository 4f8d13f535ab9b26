#pragma once

#include <string>
#include <string_view>

#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "platform/ser_file.h"

namespace vantelor {

// The label of a film file's frame in the status box: for an 8-bit colour film the label of its picture
// in the colour mode (as a BMP of the same pixels would show), else the depth and the kind of the
// samples: "8 bits mono", "8 bits RGGB", "12 bits mono", "16 bits RGB", "10 bits BGGR".
std::string SerFormatLabel(const FrameState& frame, int colourMode);

// Reads frame k of `film` into `frame` for the colour mode: what it is (size, depth, planes, Bayer
// pattern, label) and its samples, kept whole. Its picture, the 24-bit picture a BMP of its pixels
// would be, is made only when asked (FramePicture), except in colour mode 0, whose levels come from the
// 8-bit picture of the grey camera levels. A frame past `limits` is refused from the header before it
// is read.
void LoadSerFrame(FrameState& frame, const SerFile& film, int k, int colourMode, const FrameLimits& limits = {});

// Whether the frame has the colour layers that colour mode 2 separates: a 24- or 32-bit BMP, or a SER
// frame of a film file with three planes.
bool HasColourLayers(const FrameState& frame);

}  // namespace vantelor
