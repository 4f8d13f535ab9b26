#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/frame_format.h"

namespace vantelor {

struct BitmapLoadBuffers;
struct BmpSummary;

// Looks at a file's header before its pixels are read; refuses it by throwing.
using BmpHeaderCheck = std::function<void(const BmpSummary&)>;

// One palette entry, in the byte order of a BMP colour table.
struct PaletteEntry {
  std::uint8_t Blue = 0;
  std::uint8_t Green = 0;
  std::uint8_t Red = 0;
  std::uint8_t Reserved = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct Colour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// A decoded picture in memory: scan line 0 is the top row, each line padded to 4 bytes.
//
// Storage by format:
//   Bit1, Bit4, Bit8: packed palette indices (most significant bits first), with Palette().
//   Bit15, Bit16: 16-bit little-endian pixels; Bit16 decodes through Masks().
//   Bit24: blue, green, red.  Bit32: blue, green, red, unused.
//   Custom: stored already decoded as 32-bit blue, green, red, unused; only the label differs.
//   Device: empty, 0 x 0.
class Bitmap {
 public:
  Bitmap() = default;

  // Replaces the whole content with a picture of the given format and size, all bytes zero.
  void Reset(FrameFormat format, std::int32_t width, std::int32_t height);
  // As Reset, but the pixel bytes are left as they were (new ones zero): for a caller that writes every
  // byte of every row, padding included, so that a reused picture is not zeroed only to be overwritten.
  void ResetForOverwrite(FrameFormat format, std::int32_t width, std::int32_t height);
  // Back to the empty device bitmap.
  void Clear();

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  FrameFormat Format() const { return format_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::size_t Stride() const { return stride_; }

  std::span<const std::uint8_t> ScanLine(std::int32_t row) const;
  std::span<std::uint8_t> MutableScanLine(std::int32_t row);

  const std::vector<PaletteEntry>& Palette() const { return palette_; }
  void SetPalette(std::vector<PaletteEntry> palette) { palette_ = std::move(palette); }
  // Red, green, blue masks of a Bit16 picture.
  const std::array<std::uint32_t, 3>& Masks() const { return masks_; }
  void SetMasks(const std::array<std::uint32_t, 3>& masks) { masks_ = masks; }

  // The colour of one pixel, whatever the format (for the preview and the conversions).
  Colour PixelColour(std::int32_t x, std::int32_t y) const;

  // Loads a BMP file, replacing the whole content. Throws BitmapError:
  // "Cannot open file %s" when it cannot be read, "Bitmap image is not valid" for anything broken.
  void LoadFromFile(const std::string& path);
  // The same, keeping the file's bytes and the picture decoded aside in `buffers`: loading frame after
  // frame of one size through the same buffers allocates nothing once the first is in.
  void LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers);
  // The same, with `check` run on the header first, before the pixels are read or decoded.
  void LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check);
  // LoadFromFile, then ConvertTo8Bit, with the picture as decoded kept aside in `buffers` rather than
  // beside the 8-bit one: a film loaded this way holds its file's bytes, one decoded picture and its
  // 8-bit picture.
  void LoadFromFileAs8Bit(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check);
  // The same from bytes already in memory.
  void LoadFromMemory(std::span<const std::uint8_t> bytes);

  // To 8 bits against the grey camera palette (see GreyCameraPalette); an 8-bit picture is left as it is.
  void ConvertTo8Bit();
  // Makes this picture what ConvertTo8Bit makes of `source` (another picture, not an 8-bit one), in its
  // own storage.
  void AssignAs8Bit(const Bitmap& source);
  // To 32 bits (blue, green, red, 0); a Bit32 picture is left as it is, Custom and Device are relabelled.
  void ConvertTo32Bit();

 private:
  FrameFormat format_ = FrameFormat::Device;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<PaletteEntry> palette_;
  std::array<std::uint32_t, 3> masks_{0xF800, 0x07E0, 0x001F};
};

// What LoadFromFile reuses from one file to the next.
struct BitmapLoadBuffers {
  std::vector<std::uint8_t> File;
  Bitmap Spare;  // decoded into, then swapped with the loaded picture
  // The last large uncompressed file read: its size and its bytes up to its pixels. A film's next frame
  // of that size is read in one read, its header and its rows, and taken when its header is the same.
  std::uintmax_t LastSize = 0;
  std::vector<std::uint8_t> LastHead;
};

// What the BMP at `path` is (its size and its format as decoded), after every check LoadFromFile makes,
// `check` included, raising what LoadFromFile would raise, with none of its pixels read; only the
// pixels of an RLE file, which their decoding alone checks, are read and decoded into `buffers`.
BmpSummary CheckBmpFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check);

// The colours of scan line `row`, left to right, into out[0 .. Width() - 1]; the same as PixelColour for
// each pixel, without its per-call work. Throws RangeError for a row out of range or a short `out`.
void ScanLineColours(const Bitmap& bitmap, std::int32_t row, std::span<Colour> out);

// Bits per pixel of the storage of a format (Custom is stored at 32).
int StorageBitsPerPixel(FrameFormat format);

// Entries 0 to 63 are the black-and-white camera's grey levels, entry i being round(255 x (63 - i) / 63);
// entries 64 to 255 are black.
const std::vector<PaletteEntry>& GreyCameraPalette();
// The grey entry nearest the mean of red, green and blue.
std::uint8_t NearestGreyIndex(Colour colour);

}  // namespace vantelor
