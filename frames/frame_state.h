#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/ser_file.h"

namespace vantelor {

// The one frame held in memory, its path and its size. The window owns one for its lifetime and hands
// it to every run; only ShowCurrentFrame changes FrameWidth and FrameHeight.
struct FrameState {
  Bitmap CurrentFrame;
  std::string CurrentFramePath;
  std::int32_t FrameWidth = 0;
  std::int32_t FrameHeight = 0;
  // Kept from frame to frame, so that loading a film does not allocate for every frame.
  BitmapLoadBuffers LoadBuffers;
  // A frame of a film file (SER or AVI) also keeps what it is (planes, depth, Bayer pattern) and the
  // file's own samples where the 24-bit picture above cannot hold them; FromSer is false for a BMP frame.
  bool FromSer = false;
  SerFrame Ser;
  // An AVI frame's bytes as the file holds them, kept from frame to frame.
  std::vector<std::uint8_t> FilmBytes;
};

}  // namespace vantelor
