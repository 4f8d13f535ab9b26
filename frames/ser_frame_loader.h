#pragma once

#include <string>
#include <string_view>

#include "frames/frame_loader.h"
#include "frames/frame_state.h"
#include "frames/frame_view.h"
#include "platform/ser_file.h"

namespace vantelor {

// The label of a film file's frame in the status box: the 24-bit picture's label for an 8-bit colour
// film (as a BMP of the same pixels would show), else the depth and the kind of the samples: "8 bits
// mono", "8 bits RGGB", "12 bits mono", "16 bits RGB", "10 bits BGGR".
std::string SerFormatLabel(const FrameState& frame);

// Reads frame k of `film` into `frame` for the colour mode, as ShowCurrentFrame does for a BMP: its
// samples, the 24-bit picture a BMP of its pixels would be (brought to 8 bits in colour mode 0), its
// size, the preview and " Format: " with the label. A frame past `limits` is refused from the header
// with RangeError before it is read.
void ShowSerFrame(FrameState& frame, const SerFile& film, int k, int colourMode, FrameView& view,
                  const FrameLimits& limits = {});

// The rest of showing a frame of a film file once its 24-bit picture and FrameState::Ser are there: the
// picture brought to 8 bits in colour mode 0, the size, the preview and the format's label.
void ShowFilmPicture(FrameState& frame, int colourMode, FrameView& view);

// Shows a frame that ShowSerFrame read, once more without reading it: the preview and the label.
void ShowSerFrameAgain(const FrameState& frame, FrameView& view);

// Whether the frame has the colour layers that colour mode 2 separates: a 24- or 32-bit BMP, or a SER
// frame of a film file with three planes.
bool HasColourLayers(const FrameState& frame);

}  // namespace vantelor
