#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frames/frame_state.h"
#include "frames/frame_view.h"

namespace vantelor {

// The label of a format in the status box: "24 bits", "1 bit ! non supporté !", ...
std::string FormatLabel(FrameFormat format);

// What a frame is as its header tells it, before its pixels are read.
struct FrameShape {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  int Depth = 8;  // bits of each sample as the film holds them
};

// What the chosen outputs can take of a frame; 0 is no limit. A frame past them is refused from its
// header with RangeError, before its pixels are read or decoded.
struct FrameLimits {
  std::int64_t MaxRowSamples = 0;      // PIC rows hold 4097 samples
  std::int64_t MaxScanLineOffset = 0;  // the last byte a sample reads, after the mode's conversion
  std::int64_t MaxFrameMemory = 0;     // the bytes one loaded frame may hold (the run's memory budget)
  // The chosen outputs' own refusals of a frame's shape (the SER file's sides and frame bytes), each
  // raising the output's own error; run after the checks above.
  std::vector<std::function<void(const FrameShape&)>> ShapeChecks = {};
};

// Refuses with RangeError a frame of this width and format (as decoded) that is past `limits` in the
// colour mode.
void CheckFrameLimits(std::int64_t width, FrameFormat format, int colourMode, const FrameLimits& limits);

// The bytes a loaded frame holds at most, for the colour mode: a BMP frame of this size and format (its
// file, its picture and the one decoded before it, and the mode's conversion), a SER frame of this size,
// planes and depth (its samples, and its picture where one is made: 1 to 8 bits, colour mode 0).
std::int64_t BmpFrameMemory(std::int64_t width, std::int64_t height, FrameFormat format, int colourMode);
std::int64_t SerFrameMemory(std::int64_t width, std::int64_t height, int planes, int depth, int colourMode);

// Refuses with MemoryBudgetError a frame of this size that would hold more than `limits` allow.
void CheckFrameMemory(std::int64_t width, std::int64_t height, std::int64_t bytes, const FrameLimits& limits);
// Runs the outputs' checks of the frame's shape.
void CheckFrameShape(const FrameShape& shape, const FrameLimits& limits);

// Loads the BMP at `path` into CurrentFrame as the colour mode asks: mode 0 brings every frame to
// 8 bits (an 8-bit frame keeps its indices), modes 1 and 2 keep the file's format, any other mode
// loads nothing.
void LoadFrame(FrameState& frame, const std::string& path, int colourMode, const FrameLimits& limits = {});

// Loads the BMP frame file at `path` (a missing file is BitmapError::CannotOpen) and says what it is:
// its size, depth, planes and format label, device and custom formats normalised to 32 bits. Not yet
// prepared for sampling. A frame that wants its header only gets what it is and no picture.
void LoadBmpFrame(FrameState& frame, const std::string& path, int colourMode, const FrameLimits& limits = {});

// The label of the frame held when no frame file is there to load: what the held picture is, normalised
// as LoadBmpFrame normalises it.
void DescribeHeldFrame(FrameState& frame);

// Shows a loaded frame: its picture in the preview (made now for a deep frame, if the view shows
// previews), then " Format: " and its label in the status box.
void ShowFrame(FrameState& frame, FrameView& view);

// Converts a frame whose format the colour mode does not read (mode 1: 1-, 4-, 15- and 16-bit; mode 2:
// anything but 24- and 32-bit) to 32 bits, so that its samples are its colours.
void PrepareFrameForSamples(FrameState& frame, int colourMode);

}  // namespace vantelor
