#pragma once

#include <string>
#include <string_view>

#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "platform/ser_file.h"

namespace vantelor {

// The label of a film file's frame in the status box: the 24-bit picture's label for an 8-bit colour
// film (as a BMP of the same pixels would show), else the depth and the kind of the samples: "8 bits
// mono", "8 bits RGGB", "12 bits mono", "16 bits RGB", "10 bits BGGR".
std::string SerFormatLabel(const FrameState& frame);

// Reads frame k of `film` into `frame` for the colour mode: what it is (size, depth, planes, Bayer
// pattern, label) and its samples. A frame of 1 to 8 bits gets the 24-bit picture a BMP of its pixels
// would be; a deeper one keeps its samples whole and gets its picture only when asked (FramePicture),
// except in colour mode 0, whose levels come from the picture brought to 8 bits. A frame past `limits`
// is refused from the header with RangeError before it is read.
void LoadSerFrame(FrameState& frame, const SerFile& film, int k, int colourMode, const FrameLimits& limits = {});

// Whether the frame has the colour layers that colour mode 2 separates: a 24- or 32-bit BMP, or a SER
// frame of a film file with three planes.
bool HasColourLayers(const FrameState& frame);

}  // namespace vantelor
