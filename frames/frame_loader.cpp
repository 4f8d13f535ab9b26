/*
 * Loads BMP frames into a FrameState and holds the limit, memory and shape checks that film
 * loaders use as well. LoadBmpFrame hands the decoder a check that runs on the header, then
 * records the picture's size, depth, planes and label; PrepareFrameForSamples converts the formats
 * that the colour mode cannot read. With HeaderOnly set, the same checks and description are made
 * from the header and no picture is kept. Refusals leave as exceptions, RangeError for a row too
 * long and MemoryBudgetError for too much memory.
 */
#include "frames/frame_loader.h"

#include <algorithm>

#include "frames/preview_size.h"
#include "frames/samples.h"
#include "platform/bmp_decoder.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {

std::string FormatLabel(FrameFormat format) {
  switch (format) {
    case FrameFormat::Device: return "inconnu 32 bits";
    case FrameFormat::Bit1: return "1 bit ! non supporté !";
    case FrameFormat::Bit4: return "4 bits ! non supporté !";
    case FrameFormat::Bit8: return "8 bits";
    case FrameFormat::Bit15: return "15 bits ! non supporté !";
    case FrameFormat::Bit16: return "16 bits ! non supporté !";
    case FrameFormat::Bit24: return "24 bits";
    case FrameFormat::Bit32: return "32 bits";
    case FrameFormat::Custom: return "inconnu 32 bits";
  }
  return " inconnu ! non supporté !";
}

namespace {

// Bytes per pixel once the frame is in the format its samples are read from (see
// PrepareFrameForSamples and LoadBmpFrame).
int SampledBytesPerPixel(FrameFormat format, int colourMode) {
  // These cases must follow PrepareFrameForSamples: an 8-bit frame stays at 1 byte a pixel in mode
  // 1 but is taken to 32 bits in mode 2, so it counts as 4 there.
  if (colourMode == kModeMono) return 1;
  if (format == FrameFormat::Bit24) return 3;
  if (format == FrameFormat::Bit8 && colourMode == kModeMean) return 1;
  return 4;
}

}  // namespace

void CheckFrameLimits(std::int64_t width, FrameFormat format, int colourMode, const FrameLimits& limits) {
  // A limit of 0 or less means no limit, here and for the scan-line offset.
  if (limits.MaxRowSamples > 0 && width > limits.MaxRowSamples) throw RangeError();
  if (limits.MaxScanLineOffset > 0) {
    const std::int64_t bytes = SampledBytesPerPixel(format, colourMode);
    // The offset of the last byte needed in a row. For 640 pixels it is 639 at 8 bits, 3 x 639 + 2
    // = 1919 at 24 bits and 4 x 639 + 2 = 2558 at 32 bits, where the pixel's fourth byte is left
    // out.
    const std::int64_t lastOffset = bytes == 1 ? width - 1 : bytes * (width - 1) + 2;
    if (lastOffset > limits.MaxScanLineOffset) throw RangeError();
  }
}

namespace {

std::int64_t PictureBytes(std::int64_t width, std::int64_t height, int bitsPerPixel) {
  const std::int64_t w = std::max<std::int64_t>(0, width), h = std::max<std::int64_t>(0, height);
  // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
  // bytes. Negative sides count as 0.
  return (w * bitsPerPixel + 31) / 32 * 4 * h;
}

// Rounds up, while the limit in the message below is rounded down, so the amount shown as needed
// is always the larger: one byte over 512 MiB reads as 513 against 512.
std::string MebibytesText(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

}  // namespace

std::int64_t BmpFrameMemory(std::int64_t width, std::int64_t height, FrameFormat format, int colourMode) {
  const std::int64_t decoded = PictureBytes(width, height, StorageBitsPerPixel(format));
  // The file's bytes are about its decoded picture's; colour modes 1 and 2 may take the picture to 32
  // bits, mode 0 to 8.
  const std::int64_t converted = colourMode == kModeMono ? PictureBytes(width, height, 8) : PictureBytes(width, height, 32);
  // A 640 x 480 frame of 24 bits in colour mode 1 gives 3 x 921600 + 1228800 = 3993600 bytes.
  return 3 * decoded + converted;
}

std::int64_t SerFrameMemory(std::int64_t width, std::int64_t height, int planes, int depth, int colourMode) {
  // Samples deeper than 8 bits take two bytes each: 640 x 480 in one plane of 12 bits is 614400
  // bytes, and colour mode 0 adds 307200 for its picture.
  const std::int64_t samples = std::max<std::int64_t>(0, width) * std::max<std::int64_t>(0, height) * planes *
                               (depth > 8 ? 2 : 1);
  // Colour mode 0 makes the 8-bit picture of its levels; the other modes read the samples.
  return samples + (colourMode == kModeMono ? PictureBytes(width, height, 8) : 0);
}

void CheckFrameMemory(std::int64_t width, std::int64_t height, std::int64_t bytes, const FrameLimits& limits) {
  // A frame that needs exactly the limit still passes.
  if (limits.MaxFrameMemory <= 0 || bytes <= limits.MaxFrameMemory) return;
  throw MemoryBudgetError("Une image de " + std::to_string(width) + " x " + std::to_string(height) + " pixels demande " +
                          MebibytesText(bytes) + " Mio de mémoire, plus que les " +
                          std::to_string(limits.MaxFrameMemory >> 20) + " Mio que la conversion peut prendre");
}

void CheckFrameShape(const FrameShape& shape, const FrameLimits& limits) {
  // A check refuses by throwing, which also skips the checks after it.
  for (const auto& check : limits.ShapeChecks) check(shape);
}

namespace {

// A frame of this format after the mode's conversion, as the status box shows it.
FrameFormat ShownFormat(FrameFormat decoded, int colourMode) {
  if (colourMode == kModeMono) return FrameFormat::Bit8;
  // Mirrors the conversion in DescribeHeldFrame, so a header-only frame gets the same label and
  // planes as one loaded whole.
  return decoded == FrameFormat::Device || decoded == FrameFormat::Custom ? FrameFormat::Bit32 : decoded;
}

// Sets the film-related fields too, so that no deep or narrow samples of a film frame held earlier
// are taken for this one's.
void DescribeBmpFrame(FrameState& frame, FrameFormat shown) {
  frame.Depth = 8;
  frame.Planes = shown == FrameFormat::Bit24 || shown == FrameFormat::Bit32 ? 3 : 1;
  frame.BayerPattern = {};
  frame.FromFilmFile = false;
  frame.DeepSamples.clear();
  frame.NarrowSamples.clear();
  frame.DeepBlueFirst = false;
  frame.FormatText = FormatLabel(shown);
}

// The header's checks of a BMP frame, before its pixels are read.
BmpHeaderCheck BmpCheckFor(FrameState& frame, int colourMode, const FrameLimits& limits) {
  // Holds `frame` and `limits` by reference, so it must not outlive the load it is made for.
  // MemoryBytes is set before the memory check and therefore stays recorded for a refused frame.
  return [&frame, colourMode, &limits](const BmpSummary& bmp) {
    CheckFrameLimits(bmp.Width, bmp.Format, colourMode, limits);
    frame.MemoryBytes = BmpFrameMemory(bmp.Width, bmp.Height, bmp.Format, colourMode);
    CheckFrameMemory(bmp.Width, bmp.Height, frame.MemoryBytes, limits);
    CheckFrameShape({bmp.Width, bmp.Height, 8}, limits);
  };
}

bool KnownMode(int colourMode) {
  return colourMode == kModeMono || colourMode == kModeMean || colourMode == kModeLayers;
}

}  // namespace

void LoadFrame(FrameState& frame, const std::string& path, int colourMode, const FrameLimits& limits) {
  // Another mode, such as -1, loads nothing and raises nothing: CurrentFrame stays as it was.
  if (!KnownMode(colourMode)) return;
  if (colourMode == kModeMono) {
    frame.CurrentFrame.LoadFromFileAs8Bit(path, frame.LoadBuffers, BmpCheckFor(frame, colourMode, limits));
  } else {
    frame.CurrentFrame.LoadFromFile(path, frame.LoadBuffers, BmpCheckFor(frame, colourMode, limits));
  }
}

void DescribeHeldFrame(FrameState& frame) {
  // Comes before the format is read, because a film frame may still have its picture pending.
  FramePicture(frame);
  const FrameFormat format = frame.CurrentFrame.Format();
  // Converted before it is described; otherwise the label would read "inconnu 32 bits" and the
  // frame would count as one plane.
  if (format == FrameFormat::Device || format == FrameFormat::Custom) frame.CurrentFrame.ConvertTo32Bit();
  DescribeBmpFrame(frame, frame.CurrentFrame.Format());
}

void LoadBmpFrame(FrameState& frame, const std::string& path, int colourMode, const FrameLimits& limits) {
  // Reset on both paths, since a BMP frame's picture is never left for later.
  frame.PicturePending = false;
  // An unknown mode falls through even when HeaderOnly is set; LoadFrame then does nothing, and
  // the description is of the picture already held.
  if (frame.HeaderOnly && KnownMode(colourMode)) {
    const BmpSummary bmp = CheckBmpFile(path, frame.LoadBuffers, BmpCheckFor(frame, colourMode, limits));
    frame.CurrentFrame.Clear();
    frame.FrameWidth = static_cast<std::int32_t>(bmp.Width);
    frame.FrameHeight = static_cast<std::int32_t>(bmp.Height);
    DescribeBmpFrame(frame, ShownFormat(bmp.Format, colourMode));
    return;
  }
  LoadFrame(frame, path, colourMode, limits);
  frame.FrameHeight = frame.CurrentFrame.Height();
  frame.FrameWidth = frame.CurrentFrame.Width();
  DescribeHeldFrame(frame);
}

void ShowFrame(FrameState& frame, FrameView& view) {
  // The picture is asked for only when a preview is shown, so a pending one is not needed just for
  // the status line.
  if (view.ShowsPreview()) {
    const PreviewSize size = PreviewSizeFor(frame.FrameWidth, frame.FrameHeight);
    view.ShowPreview(FramePicture(frame), size.Width, size.Height);
  }
  view.AppendStatus(" Format: " + frame.FormatText);
}

void PrepareFrameForSamples(FrameState& frame, int colourMode) {
  // A header-only frame had its picture cleared, so there is nothing to convert.
  if (frame.HeaderOnly) return;
  const FrameFormat format = frame.CurrentFrame.Format();
  // Mode 1 reads 8, 24 and 32 bits, mode 2 only 24 and 32, and other modes take the picture as it
  // is. FormatText is not updated by the conversion and keeps naming the loaded format.
  const bool readable =
      colourMode == kModeMean
          ? format == FrameFormat::Bit8 || format == FrameFormat::Bit24 || format == FrameFormat::Bit32
          : colourMode != kModeLayers || format == FrameFormat::Bit24 || format == FrameFormat::Bit32;
  if (!readable) frame.CurrentFrame.ConvertTo32Bit();
}

}  // namespace vantelor
