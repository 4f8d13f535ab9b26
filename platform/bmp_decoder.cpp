#include "platform/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/bit_masks.h"
#include "platform/bmp_rle.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitfields = 3;
constexpr std::uint32_t BiAlphaBitfields = 6;

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t MasksOffset = FileHeaderSize + 40;  // the masks follow the 40 bytes of an INFO header

// Little-endian loads, each checked against the end of the data first. The data may be the first bytes
// of a longer file (`size` of them): its checks are the whole file's, its loads only of what is held.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data), size_(data.size()) {}
  Bytes(std::span<const std::uint8_t> head, std::uint64_t size) : data_(head), size_(size) {}
  std::uint64_t Size() const { return size_; }
  bool Has(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  std::uint8_t U8(std::size_t offset) const {
    Require(offset, 1);
    return data_[offset];
  }
  std::uint16_t U16(std::size_t offset) const {
    Require(offset, 2);
    return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
  }
  std::uint32_t U32(std::size_t offset) const {
    Require(offset, 4);
    return static_cast<std::uint32_t>(data_[offset]) | static_cast<std::uint32_t>(data_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(data_[offset + 2]) << 16 | static_cast<std::uint32_t>(data_[offset + 3]) << 24;
  }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  std::span<const std::uint8_t> Sub(std::size_t offset, std::size_t count) const {
    Require(offset, count);
    return data_.subspan(offset, count);
  }

 private:
  void Require(std::uint64_t offset, std::uint64_t count) const {
    if (offset > data_.size() || count > data_.size() - offset) throw BitmapError::NotValid(BitmapFault::Truncated);
  }
  std::span<const std::uint8_t> data_;
  std::uint64_t size_;
};

// What the headers say, checked for consistency but not yet against the pixel data.
struct Header {
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // always positive; TopDown tells the row order
  bool TopDown = false;
  int BitCount = 0;
  std::uint32_t Compression = BiRgb;
  std::array<std::uint32_t, 3> Masks{};  // red, green, blue, for the bit-field compressions
  std::vector<PaletteEntry> Palette;     // at most 2^BitCount entries, for up to 8 bits
  std::size_t PixelOffset = 0;
  FrameFormat Format = FrameFormat::Device;
};

bool IsKnownHeaderSize(std::uint32_t size) {
  switch (size) {
    case 12:   // OS/2 1.x BITMAPCOREHEADER
    case 16:   // OS/2 2.x, shortest form
    case 40:   // BITMAPINFOHEADER
    case 52:   // BITMAPV2INFOHEADER
    case 56:   // BITMAPV3INFOHEADER
    case 64:   // OS/2 2.x BITMAPINFOHEADER2
    case 108:  // BITMAPV4HEADER
    case 124:  // BITMAPV5HEADER
      return true;
    default: return false;
  }
}

FrameFormat FormatOf(int bitCount, std::uint32_t compression, std::uint32_t greenMask) {
  switch (bitCount) {
    case 1: return FrameFormat::Bit1;
    case 4: return FrameFormat::Bit4;
    case 8: return FrameFormat::Bit8;
    case 16:
      if (compression == BiRgb) return FrameFormat::Bit15;
      if (compression == BiBitfields && greenMask == 0x07E0) return FrameFormat::Bit16;
      return FrameFormat::Custom;
    case 24: return FrameFormat::Bit24;
    case 32: return compression == BiRgb ? FrameFormat::Bit32 : FrameFormat::Custom;
    default: return FrameFormat::Custom;  // 2 bits
  }
}

bool CompressionFits(int bitCount, std::uint32_t compression) {
  switch (compression) {
    case BiRgb: return true;
    case BiRle8: return bitCount == 8;
    case BiRle4: return bitCount == 4;
    case BiBitfields:
    case BiAlphaBitfields: return bitCount == 16 || bitCount == 32;
    default: return false;  // BI_JPEG, BI_PNG, CMYK and anything unknown
  }
}

Header ReadHeader(const Bytes& in) {
  if (in.U8(0) != 'B' || in.U8(1) != 'M') throw BitmapError::NotValid(BitmapFault::Signature);
  Header h;
  const std::uint32_t pixelOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);
  if (!IsKnownHeaderSize(headerSize) || !in.Has(FileHeaderSize, headerSize)) throw BitmapError::NotValid(BitmapFault::HeaderSize);
  const bool core = headerSize == 12;
  const bool os2v2 = headerSize == 16 || headerSize == 64;

  std::uint32_t planes = 0;
  std::uint32_t coloursUsed = 0;
  if (core) {
    h.Width = in.U16(18);
    h.Height = in.U16(20);
    planes = in.U16(22);
    h.BitCount = in.U16(24);
  } else {
    h.Width = in.I32(18);
    const std::int64_t height = in.I32(22);
    h.TopDown = height < 0;
    h.Height = height < 0 ? -height : height;  // 64-bit, so INT32_MIN is safe
    planes = in.U16(26);
    h.BitCount = in.U16(28);
    if (headerSize >= 20) h.Compression = in.U32(30);
    if (headerSize >= 36) coloursUsed = in.U32(46);
  }
  if (planes != 1) throw BitmapError::NotValid(BitmapFault::Planes);
  if (h.Width <= 0 || h.Height <= 0 || h.Width > MaxBmpDimension || h.Height > MaxBmpDimension ||
      h.Width * h.Height > MaxBmpPixels) {
    throw BitmapError::NotValid(BitmapFault::Dimensions);
  }
  switch (h.BitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: throw BitmapError::NotValid(BitmapFault::BitCount);  // 0 (JPEG or PNG inside), 64 and anything odd
  }
  // In OS/2 2.x headers compression 3 is Huffman 1D and 4 is RLE24, neither of which we read.
  if (os2v2 && h.Compression > BiRle4) throw BitmapError::NotValid(BitmapFault::Compression);
  if (!CompressionFits(h.BitCount, h.Compression)) throw BitmapError::NotValid(BitmapFault::Compression);
  // Compressed rows have no defined top-down form.
  if (h.TopDown && (h.Compression == BiRle8 || h.Compression == BiRle4)) throw BitmapError::NotValid(BitmapFault::Compression);

  std::size_t tableOffset = FileHeaderSize + headerSize;
  const bool bitfields = h.Compression == BiBitfields || h.Compression == BiAlphaBitfields;
  if (bitfields) {
    // V2 and later headers hold the masks; after an INFO header they follow it.
    for (std::size_t i = 0; i < 3; ++i) h.Masks[i] = in.U32(MasksOffset + 4 * i);
    if (headerSize == 40) tableOffset += h.Compression == BiAlphaBitfields ? 16 : 12;
  }
  if (pixelOffset < tableOffset || pixelOffset > in.Size()) throw BitmapError::NotValid(BitmapFault::PixelOffset);
  h.PixelOffset = pixelOffset;
  h.Format = FormatOf(h.BitCount, h.Compression, h.Masks[1]);

  if (h.BitCount <= 8) {
    const std::size_t entrySize = core ? 3 : 4;
    std::uint64_t entries = std::uint64_t{1} << h.BitCount;
    if (coloursUsed != 0) {
      // A count of colours that the file cannot hold is a lie, not a short table.
      if (!in.Has(tableOffset, std::uint64_t{coloursUsed} * entrySize)) throw BitmapError::NotValid(BitmapFault::Palette);
      entries = std::min<std::uint64_t>(entries, coloursUsed);
    }
    // The table ends where the pixels start: OS/2 files, which have no count, often hold fewer than
    // 2^bits entries.
    entries = std::min<std::uint64_t>(entries, (pixelOffset - tableOffset) / entrySize);
    h.Palette.resize(static_cast<std::size_t>(entries));
    for (std::size_t i = 0; i < h.Palette.size(); ++i) {
      const std::size_t at = tableOffset + i * entrySize;
      h.Palette[i] = {in.U8(at), in.U8(at + 1), in.U8(at + 2), 0};
    }
  }
  return h;
}

// Uncompressed rows that are stored as they are: the row's bytes, with the unused bits of a
// partly used last byte cleared and the padding set to zero.
void CopyRows(const Header& h, std::span<const std::uint8_t> pixels, std::size_t fileStride, Bitmap& out) {
  const auto rowBits = static_cast<std::size_t>(h.Width) * static_cast<std::size_t>(h.BitCount);
  const std::size_t rowBytes = (rowBits + 7) / 8;
  const unsigned spareBits = static_cast<unsigned>(rowBytes * 8 - rowBits);
  const auto lastByteMask = static_cast<std::uint8_t>(0xFF << spareBits);
  for (std::int64_t r = 0; r < h.Height; ++r) {
    const std::int64_t fileRow = h.TopDown ? r : h.Height - 1 - r;
    std::uint8_t* dst = out.MutableScanLine(static_cast<std::int32_t>(r)).data();
    std::memcpy(dst, pixels.data() + static_cast<std::size_t>(fileRow) * fileStride, rowBytes);
    dst[rowBytes - 1] &= lastByteMask;
    // The picture was not zeroed beforehand: its row padding is.
    std::memset(dst + rowBytes, 0, out.Stride() - rowBytes);
  }
}

void PutBgr0(std::uint8_t* dst, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  dst[0] = blue;
  dst[1] = green;
  dst[2] = red;
  dst[3] = 0;
}

// Custom pictures are decoded to 32-bit blue, green, red, 0.
void DecodeCustomRows(const Header& h, std::span<const std::uint8_t> pixels, std::size_t fileStride, Bitmap& out) {
  const auto width = static_cast<std::size_t>(h.Width);
  const MaskChannel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]);
  std::array<PaletteEntry, 4> palette{};  // 2 bits: indices beyond the table are black
  for (std::size_t i = 0; i < h.Palette.size() && i < palette.size(); ++i) palette[i] = h.Palette[i];

  for (std::int64_t r = 0; r < h.Height; ++r) {
    const std::int64_t fileRow = h.TopDown ? r : h.Height - 1 - r;
    const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(fileRow) * fileStride;
    std::uint8_t* dst = out.MutableScanLine(static_cast<std::int32_t>(r)).data();
    if (h.BitCount == 2) {
      for (std::size_t x = 0; x < width; ++x) {
        const PaletteEntry& e = palette[(src[x >> 2] >> (6 - 2 * (x & 3))) & 3];
        PutBgr0(dst + 4 * x, e.Red, e.Green, e.Blue);
      }
    } else if (h.BitCount == 16) {
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t v = static_cast<std::uint32_t>(src[2 * x]) | static_cast<std::uint32_t>(src[2 * x + 1]) << 8;
        PutBgr0(dst + 4 * x, red.Extract(v), green.Extract(v), blue.Extract(v));
      }
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = src + 4 * x;
        const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        PutBgr0(dst + 4 * x, red.Extract(v), green.Extract(v), blue.Extract(v));
      }
    }
  }
}

}  // namespace

std::optional<BmpSummary> PeekBmp(std::span<const std::uint8_t> prefix) {
  const Bytes in(prefix);
  if (!in.Has(0, 30) || in.U8(0) != 'B' || in.U8(1) != 'M') return std::nullopt;
  const std::uint32_t pixelOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);
  if (!IsKnownHeaderSize(headerSize)) return std::nullopt;
  const bool core = headerSize == 12;
  BmpSummary summary;
  int bitCount = 0;
  std::uint32_t planes = 0;
  std::uint32_t compression = BiRgb;
  if (core) {
    summary.Width = in.U16(18);
    summary.Height = in.U16(20);
    planes = in.U16(22);
    bitCount = in.U16(24);
  } else {
    summary.Width = in.I32(18);
    const std::int64_t height = in.I32(22);
    summary.Height = height < 0 ? -height : height;
    planes = in.U16(26);
    bitCount = in.U16(28);
    if (headerSize >= 20) {
      if (!in.Has(30, 4)) return std::nullopt;
      compression = in.U32(30);
    }
  }
  if (planes != 1 || summary.Width <= 0 || summary.Height <= 0 || summary.Width > MaxBmpDimension ||
      summary.Height > MaxBmpDimension || summary.Width * summary.Height > MaxBmpPixels) {
    return std::nullopt;
  }
  switch (bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
  }
  if (!CompressionFits(bitCount, compression)) return std::nullopt;
  std::uint32_t greenMask = 0;
  if (compression == BiBitfields || compression == BiAlphaBitfields) {
    if (!in.Has(MasksOffset + 4, 4)) return std::nullopt;
    greenMask = in.U32(MasksOffset + 4);
  }
  summary.Format = FormatOf(bitCount, compression, greenMask);

  const std::uint64_t width = static_cast<std::uint64_t>(summary.Width);
  const std::uint64_t height = static_cast<std::uint64_t>(summary.Height);
  const std::uint64_t stride = ((width * static_cast<std::uint64_t>(bitCount) + 31) / 32) * 4;
  summary.PixelOffset = pixelOffset;
  summary.Rle = compression == BiRle8 || compression == BiRle4;
  if (summary.Rle) {
    // At worst every pixel of a row, padding included, is a run of one (two bytes), each row ends
    // with two bytes and the bitmap with two more.
    const std::uint64_t rowLimit = stride * 8 / static_cast<std::uint64_t>(bitCount);
    summary.BytesNeeded = pixelOffset + (2 * rowLimit + 2) * height + 2;
  } else {
    summary.BytesNeeded = pixelOffset + stride * height;
  }
  return summary;
}

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
  Bitmap out;
  DecodeBmpInto(bytes, out);
  return out;
}

bool CheckBmpWithoutPixels(std::span<const std::uint8_t> head, std::uint64_t size) {
  const Bytes in(head, size);
  const Header h = ReadHeader(in);
  if (h.Compression == BiRle8 || h.Compression == BiRle4) return false;
  const std::uint64_t fileStride = ((static_cast<std::uint64_t>(h.Width) * static_cast<std::uint64_t>(h.BitCount) + 31) / 32) * 4;
  if (!in.Has(h.PixelOffset, fileStride * static_cast<std::uint64_t>(h.Height))) {
    throw BitmapError::NotValid(BitmapFault::PixelData);
  }
  return true;
}

BmpRows ShapeForBmpRows(std::span<const std::uint8_t> head, std::uint64_t size, Bitmap& out) {
  const Bytes in(head, size);
  Header h = ReadHeader(in);
  if (h.Compression == BiRle8 || h.Compression == BiRle4 || h.Format == FrameFormat::Custom) {
    throw std::logic_error("the rows of RLE and custom files are decoded, not read as stored");
  }
  const std::uint64_t fileStride = ((static_cast<std::uint64_t>(h.Width) * static_cast<std::uint64_t>(h.BitCount) + 31) / 32) * 4;
  const std::uint64_t pixelBytes = fileStride * static_cast<std::uint64_t>(h.Height);
  if (!in.Has(h.PixelOffset, pixelBytes)) throw BitmapError::NotValid(BitmapFault::PixelData);
  out.ResetForOverwrite(h.Format, static_cast<std::int32_t>(h.Width), static_cast<std::int32_t>(h.Height));
  if (out.Stride() != fileStride) throw std::logic_error("a stored row and a picture's row differ in size");
  if (h.Format == FrameFormat::Bit16) out.SetMasks(h.Masks);
  if (h.BitCount <= 8) out.SetPalette(std::move(h.Palette));
  const auto rowBits = static_cast<std::size_t>(h.Width) * static_cast<std::size_t>(h.BitCount);
  BmpRows rows;
  rows.PixelOffset = h.PixelOffset;
  rows.Bytes = static_cast<std::size_t>(pixelBytes);
  rows.RowBytes = (rowBits + 7) / 8;
  rows.LastByteMask = static_cast<std::uint8_t>(0xFF << static_cast<unsigned>(rows.RowBytes * 8 - rowBits));
  rows.TopDown = h.TopDown;
  return rows;
}

void FinishBmpRows(const BmpRows& rows, Bitmap& out) {
  const std::int32_t height = out.Height();
  // Bottom-up rows are turned over in place.
  if (!rows.TopDown) {
    for (std::int32_t r = 0; r < height / 2; ++r) {
      const std::span<std::uint8_t> top = out.MutableScanLine(r), bottom = out.MutableScanLine(height - 1 - r);
      std::swap_ranges(top.begin(), top.end(), bottom.begin());
    }
  }
  // As CopyRows leaves them: the unused bits of a partly used last byte cleared, the padding zero.
  for (std::int32_t r = 0; r < height; ++r) {
    std::uint8_t* dst = out.MutableScanLine(r).data();
    dst[rows.RowBytes - 1] &= rows.LastByteMask;
    std::memset(dst + rows.RowBytes, 0, out.Stride() - rows.RowBytes);
  }
}

void DecodeBmpInto(std::span<const std::uint8_t> bytes, Bitmap& out) {
  const Bytes in(bytes);
  Header h = ReadHeader(in);

  if (h.Compression == BiRle8 || h.Compression == BiRle4) {
    const std::span<const std::uint8_t> data = bytes.subspan(h.PixelOffset);
    // Two bytes of RLE can end a row or the whole frame, so the size is capped by the data's size.
    if (h.Width * h.Height > MaxRlePixelsPerByte * static_cast<std::int64_t>(data.size())) {
      throw BitmapError::NotValid(BitmapFault::RleTooLarge);
    }
    // A claim of a large picture costs memory only once the data is known to describe it.
    CheckRle(data, h.BitCount, h.Width, h.Height);
    out.Reset(h.Format, static_cast<std::int32_t>(h.Width), static_cast<std::int32_t>(h.Height));
    out.SetPalette(std::move(h.Palette));
    DecodeRle(data, h.BitCount, out);
    return;
  }

  const std::uint64_t fileStride = ((static_cast<std::uint64_t>(h.Width) * static_cast<std::uint64_t>(h.BitCount) + 31) / 32) * 4;
  const std::uint64_t pixelBytes = fileStride * static_cast<std::uint64_t>(h.Height);
  if (!in.Has(h.PixelOffset, pixelBytes)) throw BitmapError::NotValid(BitmapFault::PixelData);
  const std::span<const std::uint8_t> pixels = in.Sub(h.PixelOffset, pixelBytes);
  if (h.Format == FrameFormat::Custom) {
    out.Reset(h.Format, static_cast<std::int32_t>(h.Width), static_cast<std::int32_t>(h.Height));
    DecodeCustomRows(h, pixels, fileStride, out);
    return;
  }
  out.ResetForOverwrite(h.Format, static_cast<std::int32_t>(h.Width), static_cast<std::int32_t>(h.Height));
  CopyRows(h, pixels, fileStride, out);
  if (h.Format == FrameFormat::Bit16) out.SetMasks(h.Masks);
  if (h.BitCount <= 8) out.SetPalette(std::move(h.Palette));
}

}  // namespace vantelor
