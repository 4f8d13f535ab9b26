#pragma once

namespace vantelor {

struct PreviewSize {
  int Width = 320;
  int Height = 240;
  friend bool operator==(const PreviewSize&, const PreviewSize&) = default;
};

// The preview keeps the frame's proportions within 320 x 240.
PreviewSize PreviewSizeFor(int frameWidth, int frameHeight);

}  // namespace vantelor
