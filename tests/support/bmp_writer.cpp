/*
 * Builds BMP files in memory for tests, in several header sizes and bit depths, and reads and
 * writes whole files. EncodeBmp asks a callback for each pixel and packs the rows, while
 * EncodeRleBmp takes data that is already compressed; both get everything before the pixels from
 * EncodeHeaders, which must know the image size beforehand. The Patch functions then change single
 * fields of a finished file, and EncodeBmp24 is a shortcut from colours to EncodeBmp.
 */
#include "tests/support/bmp_writer.h"

#include "platform/utf8_path.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vantelor::testing {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The file header, the info header and the colour table, for `imageBytes` of pixel data.
std::vector<std::uint8_t> EncodeHeaders(const BmpSpec& spec, std::uint32_t compression, std::int32_t height,
                                        std::size_t imageBytes) {
  const bool core = spec.HeaderSize == 12;
  // Masks follow the header as a separate block only for the 40-byte header: three for compression
  // 3 (BI_BITFIELDS), four for 6, which adds alpha.
  const bool maskBlock = spec.HeaderSize == 40 && (compression == 3 || compression == 6);
  const std::size_t maskBytes = maskBlock ? (compression == 6 ? 16 : 12) : 0;
  // The 12-byte core header uses three-byte colour entries, the others four.
  const std::size_t paletteBytes = spec.Palette.size() * (core ? 3 : 4);
  // A 40-byte header with 256 colours puts the pixels at 14 + 40 + 0 + 1024 = 1078; a core header
  // puts them at 14 + 12 + 768 = 794.
  const std::size_t offset = 14 + spec.HeaderSize + maskBytes + paletteBytes;

  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(offset + imageBytes));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offset));
  Put32(out, spec.HeaderSize);
  if (core) {
    Put16(out, static_cast<std::uint32_t>(spec.Width));
    Put16(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(spec.BitCount));
  } else if (spec.HeaderSize == 16) {  // OS/2 2.x cut after the bit count
    Put32(out, static_cast<std::uint32_t>(spec.Width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(spec.BitCount));
  } else {
    Put32(out, static_cast<std::uint32_t>(spec.Width));
    // A negative height wraps to its two's complement, which is how the file marks rows stored top
    // first.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(spec.BitCount));
    Put32(out, compression);
    Put32(out, static_cast<std::uint32_t>(imageBytes));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(spec.Palette.size()));
    Put32(out, 0);
    // V2 and later headers carry the masks inside the header itself; OS/2 2.x has other fields there.
    const bool os2 = spec.HeaderSize == 64;
    // Fills the header up to its declared size, which should be a multiple of four: 40 adds
    // nothing, 52 adds three masks, and 108 adds 17 values, of which the first four are masks.
    for (std::size_t i = 0; 40 + 4 * i < spec.HeaderSize; ++i) Put32(out, i < 4 && !os2 ? spec.Masks[i] : 0);
    for (std::size_t i = 0; i < maskBytes / 4; ++i) Put32(out, spec.Masks[i]);
  }
  for (const PaletteEntry& e : spec.Palette) {
    out.push_back(e.Blue);
    out.push_back(e.Green);
    out.push_back(e.Red);
    if (!core) out.push_back(0);
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const BmpSpec& spec, const std::function<std::uint32_t(int, int)>& pixel) {
  // Rows are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes for 9 of data.
  const std::size_t stride = ((static_cast<std::size_t>(spec.Width) * spec.BitCount + 31) / 32) * 4;
  // Height must not be negative here; row order is chosen with TopDown alone.
  const std::size_t imageBytes = stride * static_cast<std::size_t>(spec.Height);
  std::vector<std::uint8_t> out =
      EncodeHeaders(spec, spec.Compression, spec.TopDown ? -spec.Height : spec.Height, imageBytes);
  for (std::int32_t fileRow = 0; fileRow < spec.Height; ++fileRow) {
    // y always counts from the top of the picture: bottom-up with height 4, file row 0 asks for y
    // = 3.
    const int y = spec.TopDown ? fileRow : spec.Height - 1 - fileRow;
    std::vector<std::uint8_t> line(stride, 0);
    for (int x = 0; x < spec.Width; ++x) {
      const std::uint32_t v = pixel(x, y);
      switch (spec.BitCount) {
        // Below 8 bits the leftmost pixel takes the highest bits, so at 1 bit x = 0 lands in bit 7
        // and at 4 bits an even x takes the upper half. The |= relies on the line starting as
        // zeros.
        case 1: line[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
        case 2: line[x / 4] |= static_cast<std::uint8_t>((v & 3) << (6 - 2 * (x % 4))); break;
        case 4: line[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
        case 8: line[x] = static_cast<std::uint8_t>(v); break;
        case 16:
          line[2 * x] = static_cast<std::uint8_t>(v);
          line[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        case 24:
          line[3 * x] = static_cast<std::uint8_t>(v);
          line[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          line[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
        case 32:
          for (int b = 0; b < 4; ++b) line[4 * x + b] = static_cast<std::uint8_t>(v >> (8 * b));
          break;
        // Thrown at the first pixel, so an image without pixels never reaches it.
        default: throw std::invalid_argument("bit count");
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

std::vector<std::uint8_t> EncodeRleBmp(const BmpSpec& spec, const std::vector<std::uint8_t>& rle) {
  // Replaces spec.Compression: 2 is RLE4, and every depth other than 4 is labelled RLE8. TopDown
  // is not consulted, so the height is passed as it stands.
  const std::uint32_t compression = spec.BitCount == 4 ? 2 : 1;
  std::vector<std::uint8_t> out = EncodeHeaders(spec, compression, spec.Height, rle.size());
  out.insert(out.end(), rle.begin(), rle.end());
  return out;
}

void PatchLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  // at() throws std::out_of_range for a position outside the file, so a wrong offset in a test
  // shows up at once.
  bytes.at(offset) = static_cast<std::uint8_t>(value);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PatchLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  PatchLe16(bytes, offset, value & 0xFFFF);
  PatchLe16(bytes, offset + 2, value >> 16);
}

std::vector<std::uint8_t> EncodeBmp24(std::int32_t width, std::int32_t height,
                                      const std::function<Colour(int, int)>& colour) {
  BmpSpec spec;
  spec.Width = width;
  spec.Height = height;
  return EncodeBmp(spec, [&](int x, int y) {
    const Colour c = colour(x, y);
    // Red goes to the top so that the 24-bit case, storing the low byte first, writes blue, green,
    // red.
    return static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
  });
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check covers both steps: if opening failed, the write does nothing and the stream still
  // reports failure.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantelor::testing
