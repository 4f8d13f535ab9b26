#pragma once

#include <cstdint>
#include <string>

#include "frames/frame_state.h"
#include "frames/frame_view.h"

namespace vantelor {

// The label of a format in the status box: "24 bits", "1 bit ! non supporté !", ...
std::string FormatLabel(FrameFormat format);

// What the chosen outputs can take of a frame; 0 is no limit. A frame past them is refused from its
// header with RangeError, before its pixels are read or decoded.
struct FrameLimits {
  std::int64_t MaxRowSamples = 0;      // PIC rows hold 4097 samples
  std::int64_t MaxScanLineOffset = 0;  // the last byte a sample reads, after the mode's conversion
};

// Refuses with RangeError a frame of this width and format (as decoded) that is past `limits` in the
// colour mode.
void CheckFrameLimits(std::int64_t width, FrameFormat format, int colourMode, const FrameLimits& limits);

// Loads the BMP at `path` into CurrentFrame as the colour mode asks: mode 0 brings every frame to
// 8 bits (an 8-bit frame keeps its indices), modes 1 and 2 keep the file's format, any other mode
// loads nothing.
void LoadFrame(FrameState& frame, const std::string& path, int colourMode, const FrameLimits& limits = {});

// Loads the BMP at CurrentFramePath when it names a file, sets the frame's size, sizes and paints the preview, normalises device and custom formats to 32 bits and
// appends " Format: " and the label.
void ShowCurrentFrame(FrameState& frame, int colourMode, FrameView& view, const FrameLimits& limits = {});

// ShowCurrentFrame for a frame file that must be there: a missing file is BitmapError::CannotOpen, so
// that a frame that vanished since the search does not leave the previous frame under its name.
void ShowFrameFile(FrameState& frame, int colourMode, FrameView& view, const FrameLimits& limits = {});

// Shows a BMP frame that ShowCurrentFrame or ShowFrameFile showed, once more without reading it: the
// preview and the label.
void ShowFrameAgain(const FrameState& frame, FrameView& view);

// Converts a frame whose format the colour mode does not read (mode 1: 1-, 4-, 15- and 16-bit; mode 2:
// anything but 24- and 32-bit) to 32 bits, so that its samples are its colours.
void PrepareFrameForSamples(FrameState& frame, int colourMode);

}  // namespace vantelor
