#pragma once

#include <cstdint>
#include <string>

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
  // A frame of a SER film also keeps the file's own samples, for the depths and planes that the 24-bit
  // picture above cannot hold; FromSer is false for a BMP frame.
  bool FromSer = false;
  SerFrame Ser;
};

}  // namespace vantelor
