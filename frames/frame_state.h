#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/date_time.h"

namespace vantelor {

// The one frame held in memory: what it is and its samples. Loading frame k of a film fills it; the
// window owns one for its lifetime and hands it to every run, each worker of a run has one of its own.
struct FrameState {
  std::string CurrentFramePath;
  std::int32_t FrameWidth = 0;
  std::int32_t FrameHeight = 0;
  // Bits of each sample as the film holds them: 8 for a BMP frame, 1 to 16 for a SER frame.
  int Depth = 8;
  // 3 for a frame of colour layers (a 24- or 32-bit BMP, an RGB film), else 1.
  int Planes = 1;
  // The colours of the first two pixels of the top two rows of a Bayer frame ("RGGB"), else empty.
  std::string_view BayerPattern;
  // Whether the frame comes from a film file (SER, AVI) rather than a BMP.
  bool FromFilmFile = false;
  // When the frame was recorded (UT), and what the status box says of its format ("24 bits",
  // "12 bits RGGB").
  UnixNanos RecordedTime = 0;
  std::string FormatText;
  // The bytes the frame holds at most once loaded (0 when its loader does not say), for the run's budget.
  std::int64_t MemoryBytes = 0;
  // Set by a run that writes nothing (the dry run): loading the frame checks it and says what it is
  // from its header, as a load does, and reads none of its pixels.
  bool HeaderOnly = false;

  // Samples of 9 to 16 bits, where the film is deeper than the picture holds: FrameWidth x Planes a row,
  // the top row first, planes red, green, blue (blue first when DeepBlueFirst). Empty otherwise.
  std::vector<std::uint16_t> DeepSamples;
  bool DeepBlueFirst = false;
  const std::uint16_t* DeepRow(std::int32_t y) const {
    return DeepSamples.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FrameWidth) *
                                    static_cast<std::size_t>(Planes);
  }
  bool IsDeep() const { return Depth > 8 && !DeepSamples.empty(); }

  // The frame as a picture, in the colour mode's format: the BMP as decoded, a SER frame as a 24-bit
  // picture of its top 8 bits (8 bits in colour mode 0). A SER frame's picture is made only when
  // something asks for it (see FramePicture), except in colour mode 0; until then it is empty.
  Bitmap CurrentFrame;
  bool PicturePending = false;

  // The samples of a SER frame of 1 to 8 bits, laid out as DeepSamples: while its picture is pending,
  // its samples are read from here. Empty for other frames.
  std::vector<std::uint8_t> NarrowSamples;

  // Kept from frame to frame, so that loading a film does not allocate for every frame.
  BitmapLoadBuffers LoadBuffers;
  // An AVI frame's bytes as the file holds them.
  std::vector<std::uint8_t> FilmBytes;
};

// The frame's picture, made from its samples (DeepSamples, or NarrowSamples for a frame of 1 to 8 bits)
// the first time it is asked for.
const Bitmap& FramePicture(FrameState& frame);
// Makes the picture of colour mode 0 from the frame's samples: the 8-bit picture against the grey
// camera palette that its 24-bit picture would convert to (Bitmap::ConvertTo8Bit), without that one.
void MakeGreyLevelPicture(FrameState& frame);

}  // namespace vantelor
