/*
 * Checks BMP decoding, the conversions to 8 and 32 bits, loading from files and the refusal of
 * damaged input. Most files are encoded in memory from a BmpSpec and a function giving the raw
 * pixel at x, y, then decoded and compared with colours worked out apart from the decoder.
 * FormatCases is the shared table, so a case added there also runs through the conversion and file
 * loading tests. RLE streams are written by hand. Damaged and mutated files are loaded while the
 * largest allocation is measured, and ImageMagick, where installed, serves as an outside
 * reference.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/bmp_decoder.h"
#include "platform/errors.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/posix_only.h"

namespace vantelor {
namespace {

using vantelor::testing::BmpSpec;
using vantelor::testing::EncodeBmp;
using vantelor::testing::EncodeRleBmp;
using vantelor::testing::LargestAllocationDuring;
using vantelor::testing::PatchLe16;
using vantelor::testing::PatchLe32;
using Bytes = std::vector<std::uint8_t>;

// Every refusal of a file's content carries this one message, so tests that need to know which
// check refused it compare Fault() instead.
constexpr const char* NotValid = "Bitmap image is not valid";

// A refused file leaves here as a BitmapError; LoadResult and FaultOf catch it to look at its
// message or its fault.
Bitmap Decode(const Bytes& bytes) {
  Bitmap bitmap;
  bitmap.LoadFromMemory(bytes);
  return bitmap;
}

// The message of the load, or "loaded".
std::string LoadResult(const Bytes& bytes) {
  try {
    Decode(bytes);
    return "loaded";
  } catch (const BitmapError& e) {
    return e.what();
  }
}

// The first three fields step by 7, -1 and 3, so exchanged channels or a neighbouring entry show
// up. They wrap at 256: entry 37 starts with 37 * 7 + 1 = 260, stored as 4. As 7 is odd, no two of
// 256 entries are equal.
std::vector<PaletteEntry> TestPalette(int entries) {
  std::vector<PaletteEntry> palette;
  for (int i = 0; i < entries; ++i) {
    palette.push_back({static_cast<std::uint8_t>(i * 7 + 1), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 3), 0});
  }
  return palette;
}

Colour ColourOf(const PaletteEntry& e) { return {e.Red, e.Green, e.Blue}; }

// The palette colour of an index, black beyond the table.
Colour ColourAt(const std::vector<PaletteEntry>& palette, std::uint32_t index) {
  return index < palette.size() ? ColourOf(palette[index]) : Colour{};
}

// Widens 5 bits to 8 by repeating the top bits at the bottom, so that full intensity reaches 255:
// 31 gives 248 | 7 = 255 and 1 gives 8. A plain shift would stop at 248.
std::uint8_t Scale5(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// The same for 6 bits: 63 gives 252 | 3 = 255 and 1 gives 4.
std::uint8_t Scale6(std::uint32_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// The palette index of pixel x in a Bit1, Bit4 or Bit8 scan line.
int IndexAt(const Bitmap& bitmap, int x, int y) {
  const auto line = bitmap.ScanLine(y);
  switch (bitmap.Format()) {
    // The leftmost pixel is in the highest bit: x = 9 is in byte 1, shifted down by 7 - 1 = 6.
    case FrameFormat::Bit1: return (line[x / 8] >> (7 - x % 8)) & 1;
    // Two pixels share a byte and the even one has the high nibble: x = 3 is the low nibble of
    // byte 1.
    case FrameFormat::Bit4: return (line[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case FrameFormat::Bit8: return line[x];
    // The other formats hold no index, and -1 equals no palette index, so a comparison with it
    // fails.
    default: return -1;
  }
}

// Puts the channels into failure messages as readable numbers.
std::string Show(Colour c) {
  return "(" + std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue) + ")";
}

// ---------------------------------------------------------------------------------------------------------
// Formats: bit count, compression, header version and row order against Format(), size, colours and bytes.

struct FormatCase {
  std::string Name;
  BmpSpec Spec;
  // The pixel as the file stores it: an index, a 16-bit word, or 24 or 32 bits with the lowest
  // byte first. Row y counts from the top of the picture even when the file is bottom-up, as the
  // results are compared by scan line.
  std::function<std::uint32_t(int, int)> Raw;
  FrameFormat Expected;
  // Worked out from the same x and y without the decoder, so a decoding mistake cannot cancel
  // itself out.
  std::function<Colour(int, int)> ExpectedColour;
};

// GoogleTest finds this through the namespace of FormatCase, so it has to stay beside the type.
// Without it a failure would print the raw bytes of the structure.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }

// Gives 0 only where x and y are both even: the top row of five pixels reads 0 1 0 1 0 and the row
// below it is all 1.
std::uint32_t Index1(int x, int y) { return static_cast<std::uint32_t>((x * y + x + y) & 1); }
std::uint32_t Index2(int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % 4); }
std::uint32_t Index4(int x, int y) { return static_cast<std::uint32_t>((x * 3 + y * 5) % 16); }
// The values must pass 99 inside the 5 x 3 picture, because the case with 100 palette entries
// needs indices beyond its table: pixel (3, 0) has 3 * 37 = 111.
std::uint32_t Index8(int x, int y) { return static_cast<std::uint32_t>((x * 37 + y * 101) & 255); }

// 5-5-5 fields with the unused top bit set, which must not matter.
std::uint32_t Red5(int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) & 31); }
std::uint32_t Green5(int x, int y) { return static_cast<std::uint32_t>((x * 5 + y * 11) & 31); }
std::uint32_t Blue5(int x, int y) { return static_cast<std::uint32_t>((x + y * 9) & 31); }
std::uint32_t Green6(int x, int y) { return static_cast<std::uint32_t>((x * 13 + y * 17) & 63); }
// Pixel (1, 0) has the fields 7, 5 and 1, which makes 0x8000 | 0x1C00 | 0xA0 | 1 = 0x9CA1. The
// scan line must keep this word whole, top bit included, while the colour leaves that bit out.
std::uint32_t Raw555(int x, int y) { return 0x8000 | Red5(x, y) << 10 | Green5(x, y) << 5 | Blue5(x, y); }
Colour Colour555(int x, int y) { return {Scale5(Red5(x, y)), Scale5(Green5(x, y)), Scale5(Blue5(x, y))}; }
std::uint32_t Raw565(int x, int y) { return Red5(x, y) << 11 | Green6(x, y) << 5 | Blue5(x, y); }
Colour Colour565(int x, int y) { return {Scale5(Red5(x, y)), Scale6(Green6(x, y)), Scale5(Blue5(x, y))}; }

// Red follows x, green follows y and blue their product, so exchanged channels or axes give
// another colour. Pixel (4, 2) is (201, 162, 83). In larger pictures the casts wrap the values,
// always in the same way.
Colour TrueColour(int x, int y) {
  return {static_cast<std::uint8_t>(x * 50 + 1), static_cast<std::uint8_t>(y * 80 + 2),
          static_cast<std::uint8_t>(x * y * 10 + 3)};
}
// Red is in the highest of the three bytes, so the value stored low byte first lies as blue,
// green, red, the order of a scan line.
std::uint32_t Raw24(int x, int y) {
  const Colour c = TrueColour(x, y);
  return static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
}
// Blue, green, red and a fourth byte that is not 0, to see it kept (Bit32) or ignored (masks).
std::uint32_t Raw32(int x, int y) { return 0xAB000000u | Raw24(x, y); }

// The defaults describe an uncompressed bottom-up file with a 40-byte header, so a case names only
// what it changes. Compression 3 and 6 are the two kinds of bit fields, the ones that use the
// masks. At width 5 a 24-bit row has 15 bytes of pixels and one of padding.
BmpSpec Spec(int bitCount, std::uint32_t headerSize = 40, bool topDown = false, std::uint32_t compression = 0,
             std::vector<PaletteEntry> palette = {}, std::array<std::uint32_t, 4> masks = {}) {
  BmpSpec spec;
  spec.BitCount = bitCount;
  spec.Width = 5;  // odd, so that rows have padding and partly used bytes
  spec.Height = 3;
  spec.TopDown = topDown;
  spec.HeaderSize = headerSize;
  spec.Compression = compression;
  spec.Palette = std::move(palette);
  spec.Masks = masks;
  return spec;
}

std::function<Colour(int, int)> ThroughPalette(std::vector<PaletteEntry> palette,
                                               std::uint32_t (*index)(int, int)) {
  // The palette is captured by value because the function outlives the caller's tables: it is kept
  // in a FormatCase after FormatCases has returned.
  return [palette, index](int x, int y) { return ColourAt(palette, index(x, y)); };
}

// The expected format says how the picture is stored after the load. Bit1 to Bit32 keep the file's
// own layout; Custom means that the pixels were decoded to blue, green, red and 0. Two-bit files,
// files with alpha bit fields and 32-bit files with masks become Custom, even where the masks
// match the usual byte order.
std::vector<FormatCase> FormatCases() {
  const auto pal2 = TestPalette(2);
  const auto pal4 = TestPalette(4);
  const auto pal16 = TestPalette(16);
  const auto pal256 = TestPalette(256);
  const auto pal100 = TestPalette(100);
  // Masks are in the order red, green, blue, alpha. A 5-6-5 set under compression 3 gives Bit16
  // even with red and blue exchanged, which is why the bitmap has to keep its masks. A 5-5-5 set
  // there gives Custom, not Bit15.
  const std::array<std::uint32_t, 4> m565{0xF800, 0x07E0, 0x001F, 0};
  const std::array<std::uint32_t, 4> m555{0x7C00, 0x03E0, 0x001F, 0};
  const std::array<std::uint32_t, 4> m888{0xFF0000, 0xFF00, 0xFF, 0};
  const std::array<std::uint32_t, 4> m8888{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  using F = FrameFormat;
  std::vector<FormatCase> cases = {
      {"Bit1Info", Spec(1, 40, false, 0, pal2), Index1, F::Bit1, ThroughPalette(pal2, Index1)},
      {"Bit1TopDown", Spec(1, 40, true, 0, pal2), Index1, F::Bit1, ThroughPalette(pal2, Index1)},
      {"Bit1Core", Spec(1, 12, false, 0, pal2), Index1, F::Bit1, ThroughPalette(pal2, Index1)},
      {"Bit1OneEntry", Spec(1, 40, false, 0, TestPalette(1)), Index1, F::Bit1,
       ThroughPalette(TestPalette(1), Index1)},
      {"Bit2IsCustom", Spec(2, 40, false, 0, pal4), Index2, F::Custom, ThroughPalette(pal4, Index2)},
      {"Bit4Info", Spec(4, 40, false, 0, pal16), Index4, F::Bit4, ThroughPalette(pal16, Index4)},
      {"Bit4TopDown", Spec(4, 40, true, 0, pal16), Index4, F::Bit4, ThroughPalette(pal16, Index4)},
      {"Bit4Core", Spec(4, 12, false, 0, pal16), Index4, F::Bit4, ThroughPalette(pal16, Index4)},
      {"Bit4Os2v2", Spec(4, 64, false, 0, pal16), Index4, F::Bit4, ThroughPalette(pal16, Index4)},
      {"Bit8Info", Spec(8, 40, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8TopDown", Spec(8, 40, true, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8Core", Spec(8, 12, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8CoreShortTable", Spec(8, 12, false, 0, pal2), Index1, F::Bit8, ThroughPalette(pal2, Index1)},
      {"Bit8Os2v2Short", Spec(8, 16, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8Os2v2", Spec(8, 64, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8V2", Spec(8, 52, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8V3", Spec(8, 56, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8V4", Spec(8, 108, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8V5", Spec(8, 124, false, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8V5TopDown", Spec(8, 124, true, 0, pal256), Index8, F::Bit8, ThroughPalette(pal256, Index8)},
      {"Bit8IndexBeyondTable", Spec(8, 40, false, 0, pal100), Index8, F::Bit8, ThroughPalette(pal100, Index8)},
      {"Bit15", Spec(16), Raw555, F::Bit15, Colour555},
      {"Bit15TopDownV5", Spec(16, 124, true), Raw555, F::Bit15, Colour555},
      {"Bit16Info", Spec(16, 40, false, 3, {}, m565), Raw565, F::Bit16, Colour565},
      {"Bit16V2", Spec(16, 52, false, 3, {}, m565), Raw565, F::Bit16, Colour565},
      {"Bit16V4", Spec(16, 108, false, 3, {}, m565), Raw565, F::Bit16, Colour565},
      {"Bit16V5TopDown", Spec(16, 124, true, 3, {}, m565), Raw565, F::Bit16, Colour565},
      {"Bit16BlueHigh", Spec(16, 40, false, 3, {}, {0x001F, 0x07E0, 0xF800, 0}), Raw565, F::Bit16,
       [](int x, int y) { return Colour{Scale5(Blue5(x, y)), Scale6(Green6(x, y)), Scale5(Red5(x, y))}; }},
      {"Bit16With555MasksIsCustom", Spec(16, 40, false, 3, {}, m555), Raw555, F::Custom, Colour555},
      {"Bit16AlphaBitfieldsIsCustom", Spec(16, 40, false, 6, {}, m565), Raw565, F::Custom, Colour565},
      {"Bit16With4444MasksIsCustom", Spec(16, 124, false, 3, {}, {0x0F00, 0x00F0, 0x000F, 0xF000}),
       [](int x, int y) { return static_cast<std::uint32_t>(0xF000 | (x * 3) << 8 | (y * 5) << 4 | (x + y)); },
       F::Custom,
       [](int x, int y) {
         // A 4-bit field widens by a factor of 17, so 15 becomes 255. In the 5 x 3 picture the
         // largest fields are 12, 10 and 6, so none runs into its neighbour.
         return Colour{static_cast<std::uint8_t>(x * 3 * 17), static_cast<std::uint8_t>(y * 5 * 17),
                       static_cast<std::uint8_t>((x + y) * 17)};
       }},
      {"Bit24Info", Spec(24), Raw24, F::Bit24, TrueColour},
      {"Bit24TopDown", Spec(24, 40, true), Raw24, F::Bit24, TrueColour},
      {"Bit24Core", Spec(24, 12), Raw24, F::Bit24, TrueColour},
      {"Bit24V4", Spec(24, 108), Raw24, F::Bit24, TrueColour},
      {"Bit24V5", Spec(24, 124), Raw24, F::Bit24, TrueColour},
      {"Bit32", Spec(32), Raw32, F::Bit32, TrueColour},
      {"Bit32TopDown", Spec(32, 40, true), Raw32, F::Bit32, TrueColour},
      {"Bit32V5", Spec(32, 124), Raw32, F::Bit32, TrueColour},
      {"Bit32StandardMasksIsCustom", Spec(32, 40, false, 3, {}, m888), Raw32, F::Custom, TrueColour},
      {"Bit32MasksV3TopDownIsCustom", Spec(32, 56, true, 3, {}, m8888), Raw32, F::Custom, TrueColour},
      {"Bit32AlphaBitfieldsIsCustom", Spec(32, 40, false, 6, {}, m8888), Raw32, F::Custom, TrueColour},
      {"Bit32Masks10_10_10IsCustom", Spec(32, 124, false, 3, {}, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}),
       [](int x, int y) {
         // Each 10-bit field is the colour times 4 plus low bits, 3 for red, 0 for green and 1 for
         // blue, which must vanish again. Red 201 is stored as 807 and has to come back as 807 >>
         // 2 = 201.
         const Colour c = TrueColour(x, y);
         // Ten-bit fields whose top eight bits are the colour.
         return static_cast<std::uint32_t>(c.Red) << 22 | 3u << 20 | static_cast<std::uint32_t>(c.Green) << 12 |
                static_cast<std::uint32_t>(c.Blue) << 2 | 1u;
       },
       F::Custom, TrueColour},
  };
  return cases;
}

// Runs each of its TEST_P bodies once for every entry of FormatCases. Bodies written after the
// instantiation take part too, since GoogleTest joins tests and parameters when the program
// starts.
class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, DecodesFormatSizeColoursAndBytes) {
  const FormatCase& c = GetParam();
  const Bitmap bitmap = Decode(EncodeBmp(c.Spec, c.Raw));
  // Format and size are asserted first because the loops below use them to index the scan lines;
  // going on with wrong ones could read past a row.
  ASSERT_EQ(bitmap.Format(), c.Expected);
  ASSERT_EQ(bitmap.Width(), c.Spec.Width);
  ASSERT_EQ(bitmap.Height(), c.Spec.Height);
  const int bits = StorageBitsPerPixel(c.Expected);
  // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words or 16 bytes, and 5 pixels of 1 bit still take 4 bytes.
  EXPECT_EQ(bitmap.Stride(), static_cast<std::size_t>((c.Spec.Width * bits + 31) / 32 * 4));

  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto line = bitmap.ScanLine(y);
    std::vector<Colour> colours(static_cast<std::size_t>(bitmap.Width()));
    // Colours of a whole row are a second way to the same result, so they are checked against the
    // expected ones separately from PixelColour.
    ScanLineColours(bitmap, y, colours);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Colour expected = c.ExpectedColour(x, y);
      EXPECT_EQ(bitmap.PixelColour(x, y), expected)
          << "pixel " << x << "," << y << ": " << Show(bitmap.PixelColour(x, y)) << " != " << Show(expected);
      EXPECT_EQ(colours[static_cast<std::size_t>(x)], expected) << "ScanLineColours " << x << "," << y;
      const std::uint32_t raw = c.Raw(x, y);
      switch (c.Expected) {
        case FrameFormat::Bit1:
        case FrameFormat::Bit4:
        case FrameFormat::Bit8: EXPECT_EQ(IndexAt(bitmap, x, y), static_cast<int>(raw)); break;
        case FrameFormat::Bit15:
        case FrameFormat::Bit16: EXPECT_EQ(line[2 * x] | line[2 * x + 1] << 8, static_cast<int>(raw)); break;
        case FrameFormat::Bit24:
          EXPECT_EQ(line[3 * x], expected.Blue);
          EXPECT_EQ(line[3 * x + 1], expected.Green);
          EXPECT_EQ(line[3 * x + 2], expected.Red);
          break;
        case FrameFormat::Bit32:
          // All four bytes stay as they were in the file, including the 0xAB that is no part of
          // the colour. A Custom pixel differs: its fourth byte is written as 0.
          for (int b = 0; b < 4; ++b) EXPECT_EQ(line[4 * x + b], static_cast<std::uint8_t>(raw >> (8 * b)));
          break;
        case FrameFormat::Custom:
          EXPECT_EQ(line[4 * x], expected.Blue);
          EXPECT_EQ(line[4 * x + 1], expected.Green);
          EXPECT_EQ(line[4 * x + 2], expected.Red);
          EXPECT_EQ(line[4 * x + 3], 0);
          break;
        // No case expects this format from a load, so reaching it means the table itself is wrong.
        case FrameFormat::Device: FAIL();
      }
    }
    // Whole bytes beyond the last pixel are zero padding.
    for (std::size_t i = (static_cast<std::size_t>(bitmap.Width()) * bits + 7) / 8; i < line.size(); ++i) {
      // Five pixels of 4 bits give (20 + 7) / 8 = 3, so only byte 3 of the four is tested here;
      // the half-used byte 2 is left out.
      EXPECT_EQ(line[i], 0) << "padding byte " << i << " of row " << y;
    }
  }
  if (c.Expected == FrameFormat::Bit16) {
    // Bit16 scan lines hold the raw words, so the masks are needed to find the channels again and
    // must match the file's.
    EXPECT_EQ(bitmap.Masks()[0], c.Spec.Masks[0]);
    EXPECT_EQ(bitmap.Masks()[1], c.Spec.Masks[1]);
    EXPECT_EQ(bitmap.Masks()[2], c.Spec.Masks[2]);
  }
  if (c.Expected == FrameFormat::Bit1 || c.Expected == FrameFormat::Bit4 || c.Expected == FrameFormat::Bit8) {
    // The table keeps the length it had in the file, 1 or 100 entries in some cases, and is not
    // filled up to what the bit count allows.
    EXPECT_EQ(bitmap.Palette(), c.Spec.Palette);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& info) { return info.param.Name; });

// A 2 x 2 file built byte by byte, so that the encoder's own row order cannot hide a mistake.
TEST(BitmapRowOrderTest, ScanLineZeroIsTheTopRowEitherWay) {
  BmpSpec spec;
  spec.BitCount = 24;
  spec.Width = 2;
  spec.Height = 2;
  Bytes bottomUp = EncodeBmp(spec, [](int, int) { return 0u; });
  const std::size_t pixels = bottomUp.size() - 16;  // two rows of 6 bytes and 2 of padding
  // File row 0: blue 1, green 2, red 3 then 4, 5, 6; file row 1: 7, 8, 9 then 10, 11, 12.
  const std::uint8_t rows[2][8] = {{1, 2, 3, 4, 5, 6, 0, 0}, {7, 8, 9, 10, 11, 12, 0, 0}};
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 8; ++i) bottomUp[pixels + 8 * r + i] = rows[r][i];
  Bytes topDown = bottomUp;
  // Offset 22 holds the height, and a negative one means that the first row in the file is the top
  // one. The pixel bytes stay the same, so only the row order may differ between the two pictures.
  PatchLe32(topDown, 22, static_cast<std::uint32_t>(-2));

  const Bitmap up = Decode(bottomUp);
  EXPECT_EQ(up.PixelColour(0, 0), (Colour{9, 8, 7}));  // the file's last row is the top
  EXPECT_EQ(up.PixelColour(1, 0), (Colour{12, 11, 10}));
  EXPECT_EQ(up.PixelColour(0, 1), (Colour{3, 2, 1}));
  EXPECT_EQ(up.ScanLine(1)[5], 6);

  const Bitmap down = Decode(topDown);
  EXPECT_EQ(down.PixelColour(0, 0), (Colour{3, 2, 1}));  // the file's first row is the top
  EXPECT_EQ(down.PixelColour(1, 1), (Colour{12, 11, 10}));
  EXPECT_EQ(down.ScanLine(0)[0], 1);
}

// ---------------------------------------------------------------------------------------------------------
// RLE

BmpSpec RleSpec(int bitCount, int width, int height) {
  BmpSpec spec;
  spec.BitCount = bitCount;
  spec.Width = width;
  spec.Height = height;
  // The table is full for the bit count, so no index in a stream falls beyond it and turns black.
  spec.Palette = TestPalette(bitCount == 4 ? 16 : 256);
  return spec;
}

// The rows are listed from the top, while RLE data starts with the bottom row, so the last list
// corresponds to the start of the stream. The sizes are asserted first, as the lists are indexed
// by the bitmap's own height and width.
void ExpectIndices(const Bitmap& bitmap, const std::vector<std::vector<int>>& rows) {
  ASSERT_EQ(bitmap.Height(), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    ASSERT_EQ(bitmap.Width(), static_cast<int>(rows[static_cast<std::size_t>(y)].size()));
    for (int x = 0; x < bitmap.Width(); ++x) {
      EXPECT_EQ(IndexAt(bitmap, x, y), rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "pixel " << x << "," << y;
    }
  }
}

TEST(BitmapRleTest, Rle8RunsAbsoluteRunsDeltaEndOfLineAndEndOfBitmap) {
  const Bytes rle = {
      0x03, 0x05, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00,  // bottom: run, absolute run (padded), EOL
      0x00, 0x02, 0x02, 0x00, 0x02, 0x07, 0x00, 0x00,              // delta 2 right, run, EOL
      0x00, 0x04, 0x09, 0x0A, 0x0B, 0x0C, 0x02, 0x0D, 0x00, 0x01,  // absolute run of 4 (even), run, EOB
  };
  const Bitmap bitmap = Decode(EncodeRleBmp(RleSpec(8, 6, 3), rle));
  EXPECT_EQ(bitmap.Format(), FrameFormat::Bit8);
  // Pixels that the delta jumps over, and those after an early line end, keep index 0: the middle
  // row gets only its two sevens.
  ExpectIndices(bitmap, {{9, 10, 11, 12, 13, 13}, {0, 0, 7, 7, 0, 0}, {5, 5, 5, 1, 2, 3}});
  EXPECT_EQ(bitmap.Palette(), TestPalette(256));
  EXPECT_EQ(bitmap.PixelColour(0, 0), ColourOf(TestPalette(256)[9]));
}

TEST(BitmapRleTest, Rle8DeltaUpAndEarlyEndLeaveIndexZero) {
  // After one pixel of 4 the position is x = 1 in the bottom row. The delta of 1 right and 1 up
  // leads to x = 2 in the middle row, where the 8 goes, and the end marker leaves the top row
  // untouched.
  const Bytes rle = {0x01, 0x04, 0x00, 0x02, 0x01, 0x01, 0x01, 0x08, 0x00, 0x01};
  ExpectIndices(Decode(EncodeRleBmp(RleSpec(8, 4, 3), rle)), {{0, 0, 0, 0}, {0, 0, 8, 0}, {4, 0, 0, 0}});
}

TEST(BitmapRleTest, Rle8WithoutFinalEndOfBitmapAfterTheLastLine) {
  // The second line end already moves past the top row, so the picture is complete and the data
  // may stop without 00 01. Data that stops earlier, inside the picture, is refused in a later
  // test.
  const Bytes rle = {0x02, 0x03, 0x00, 0x00, 0x02, 0x04, 0x00, 0x00};
  ExpectIndices(Decode(EncodeRleBmp(RleSpec(8, 2, 2), rle)), {{4, 4}, {3, 3}});
}

TEST(BitmapRleTest, Rle8RunIntoTheRowPaddingIsDropped) {
  // Width 3 pads to 4 pixels: ImageMagick runs rows on to there.
  const Bytes rle = {0x04, 0x06, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0x01};
  const Bitmap bitmap = Decode(EncodeRleBmp(RleSpec(8, 3, 2), rle));
  ExpectIndices(bitmap, {{1, 2, 3}, {6, 6, 6}});
  // Byte 3 of the 4-byte row is padding. The fourth pixel, a 4 in the top row and a 6 in the
  // bottom one, must not be left there.
  EXPECT_EQ(bitmap.ScanLine(0)[3], 0);
  EXPECT_EQ(bitmap.ScanLine(1)[3], 0);
}

TEST(BitmapRleTest, Rle4RunsAbsoluteRunsDeltaEndOfLineAndEndOfBitmap) {
  const Bytes rle = {
      0x05, 0x12, 0x02, 0x34, 0x00, 0x00,                    // bottom: runs of alternating nibbles, EOL
      0x00, 0x05, 0x56, 0x7A, 0xB0, 0x00,                    // absolute run of 5 (3 bytes, padded to 4)
      0x00, 0x02, 0x01, 0x00, 0x01, 0xC0, 0x00, 0x01,        // delta 1 right, run of 1, EOB
  };
  const Bitmap bitmap = Decode(EncodeRleBmp(RleSpec(4, 7, 2), rle));
  EXPECT_EQ(bitmap.Format(), FrameFormat::Bit4);
  // Runs take the high nibble first: 05 12 gives 1 2 1 2 1 and 02 34 gives 3 4. In the top row the
  // absolute run ends at x = 5, and the delta of 1 leaves that pixel at 0 before the 12.
  ExpectIndices(bitmap, {{5, 6, 7, 10, 11, 0, 12}, {1, 2, 1, 2, 1, 3, 4}});
  EXPECT_EQ(bitmap.PixelColour(6, 0), ColourOf(TestPalette(16)[12]));
}

TEST(BitmapRleTest, Rle4AbsoluteRunOfThreeAndDeltaAcrossRows) {
  // The three nibbles 9, 10 and 11 need two bytes, which is already an even count, so no padding
  // byte follows. The single 7 ends at x = 1; the delta then leads to x = 2 in the top row for the
  // 14.
  const Bytes rle = {
      0x00, 0x03, 0x9A, 0xB0, 0x00, 0x00,              // bottom: absolute run of 3 (2 bytes, even), EOL
      0x01, 0x70, 0x00, 0x02, 0x01, 0x01, 0x01, 0xE0,  // run of 1, delta 1 right and 1 up, run of 1
      0x00, 0x01,                                      // EOB
  };
  ExpectIndices(Decode(EncodeRleBmp(RleSpec(4, 3, 3), rle)), {{0, 0, 14}, {7, 0, 0}, {9, 10, 11}});
}

// ---------------------------------------------------------------------------------------------------------
// Conversions

TEST(GreyPaletteTest, SixtyFourGreysFromWhiteToBlackThenBlack) {
  // Entry i is 255 * (63 - i) / 63 rounded to the nearest whole number, so index 0 is white, 62 is
  // 4.05 rounded to 4, and 63 is black.
  const std::vector<PaletteEntry>& palette = GreyCameraPalette();
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], (PaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(palette[62], (PaletteEntry{4, 4, 4, 0}));
  EXPECT_EQ(palette[63], (PaletteEntry{0, 0, 0, 0}));
  for (int i = 0; i < 64; ++i) {
    const double exact = 255.0 * (63 - i) / 63;
    // The value equals 85 * (63 - i) / 21, and with an odd divisor it is never exactly a half. The
    // way halves are rounded therefore cannot change the table.
    ASSERT_NE(exact - std::floor(exact), 0.5) << "a half at " << i;
    const auto grey = static_cast<std::uint8_t>(std::nearbyint(exact));  // the default mode: half to even
    EXPECT_EQ(palette[static_cast<std::size_t>(i)], (PaletteEntry{grey, grey, grey, 0})) << i;
  }
  for (std::size_t i = 64; i < 256; ++i) EXPECT_EQ(palette[i], PaletteEntry{}) << i;
}

TEST(GreyPaletteTest, NearestGreyOfTheMeanTiesToTheLowerIndex) {
  EXPECT_EQ(NearestGreyIndex({0, 0, 0}), 63);
  EXPECT_EQ(NearestGreyIndex({255, 255, 255}), 0);
  EXPECT_EQ(NearestGreyIndex({128, 128, 128}), 31);  // greys 125 (index 32) and 130 (index 31)
  EXPECT_EQ(NearestGreyIndex({1, 2, 2}), 63);         // mean 5/3, nearer 0 than 4
  // Grey 2 is as far from 4 (index 62) as from 0 (index 63), and the lower index wins, which is
  // the lighter grey.
  EXPECT_EQ(NearestGreyIndex({2, 2, 2}), 62);         // mean 2, halfway between 0 and 4
  EXPECT_EQ(NearestGreyIndex({1, 2, 3}), 62);
  EXPECT_EQ(NearestGreyIndex({255, 0, 0}), 42);       // mean 85: grey 85 is index 42 exactly
  EXPECT_EQ(NearestGreyIndex({4, 4, 4}), 62);

  // Every sum against a direct search over the palette.
  const std::vector<PaletteEntry>& palette = GreyCameraPalette();
  for (int sum = 0; sum <= 765; ++sum) {
    // Spreads the sum over the channels, red first, then green, then blue: 300 becomes (255, 45,
    // 0). Every sum from 0 to 765 can be reached this way, and the index may depend on nothing but
    // the sum.
    const Colour c{static_cast<std::uint8_t>(std::min(sum, 255)),
                   static_cast<std::uint8_t>(std::clamp(sum - 255, 0, 255)),
                   static_cast<std::uint8_t>(std::clamp(sum - 510, 0, 255))};
    int best = 0;
    for (int i = 1; i < 64; ++i) {
      // Three times the grey is compared with the sum, which avoids dividing by 3. The strict
      // comparison keeps the earlier index at a tie: a sum of 6 is 6 away from both 12 and 0, so
      // 62 stays.
      if (std::abs(3 * palette[static_cast<std::size_t>(i)].Red - sum) <
          std::abs(3 * palette[static_cast<std::size_t>(best)].Red - sum)) {
        best = i;
      }
    }
    EXPECT_EQ(NearestGreyIndex(c), best) << "sum " << sum;
  }
}

TEST(ConvertTo8BitTest, AColourFrameBecomesGreyIndices) {
  // Over 7 x 5 pixels the channels reach at most 240, 246 and 255 and blue never falls below 39,
  // so none of the casts wraps.
  const auto colour = [](int x, int y) {
    return Colour{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60 + x),
                  static_cast<std::uint8_t>(255 - x * y * 9)};
  };
  Bitmap bitmap = Decode(vantelor::testing::EncodeBmp24(7, 5, colour));
  bitmap.ConvertTo8Bit();
  ASSERT_EQ(bitmap.Format(), FrameFormat::Bit8);
  ASSERT_EQ(bitmap.Width(), 7);
  ASSERT_EQ(bitmap.Height(), 5);
  EXPECT_EQ(bitmap.Palette(), GreyCameraPalette());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(bitmap.ScanLine(y)[x], NearestGreyIndex(colour(x, y))) << x << "," << y;
}

TEST(ConvertTo8BitTest, EveryFormatGoesThroughItsPixelColours) {
  for (const FormatCase& c : FormatCases()) {
    Bitmap bitmap = Decode(EncodeBmp(c.Spec, c.Raw));
    // A Bit8 picture keeps its own palette instead of getting the grey one, so the expectations
    // below do not hold for it; the next test covers it.
    if (bitmap.Format() == FrameFormat::Bit8) continue;
    bitmap.ConvertTo8Bit();
    ASSERT_EQ(bitmap.Format(), FrameFormat::Bit8) << c.Name;
    EXPECT_EQ(bitmap.Palette(), GreyCameraPalette()) << c.Name;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        EXPECT_EQ(bitmap.ScanLine(y)[x], NearestGreyIndex(c.ExpectedColour(x, y))) << c.Name << " " << x << "," << y;
  }
}

TEST(ConvertTo8BitTest, AnEightBitPictureKeepsItsPaletteAndIndices) {
  const auto palette = TestPalette(256);
  Bitmap bitmap = Decode(EncodeBmp(Spec(8, 40, false, 0, palette), Index8));
  // This copy is the reference for the unchanged indices, so it has to be taken before the
  // conversion.
  const Bitmap before = bitmap;
  bitmap.ConvertTo8Bit();
  EXPECT_EQ(bitmap.Format(), FrameFormat::Bit8);
  EXPECT_EQ(bitmap.Palette(), palette);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto a = before.ScanLine(y);
    const auto b = bitmap.ScanLine(y);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << y;
  }
}

TEST(ConvertTo8BitTest, AnEmptyBitmapBecomesAnEmptyEightBitOne) {
  Bitmap bitmap;
  bitmap.ConvertTo8Bit();
  // After the call the format is Bit8 even without any pixels, so a caller need not treat an empty
  // picture apart.
  EXPECT_EQ(bitmap.Format(), FrameFormat::Bit8);
  EXPECT_TRUE(bitmap.Empty());
}

TEST(ConvertTo32BitTest, FifteenAndSixteenBitPixels) {
  Bitmap bit15;
  bit15.Reset(FrameFormat::Bit15, 4, 1);
  const std::uint16_t v15[4] = {0x7FFF, 0x0421, 0x001F, 0xFC00};  // white, (1,1,1), blue, red with top bit
  for (int x = 0; x < 4; ++x) {
    bit15.MutableScanLine(0)[2 * x] = static_cast<std::uint8_t>(v15[x]);
    bit15.MutableScanLine(0)[2 * x + 1] = static_cast<std::uint8_t>(v15[x] >> 8);
  }
  bit15.ConvertTo32Bit();
  ASSERT_EQ(bit15.Format(), FrameFormat::Bit32);
  // Each pixel is blue, green, red, 0. A field of 1 widens to 8 and one of 31 to 255, and the top
  // bit of 0xFC00 leaves no trace in the red pixel.
  const std::uint8_t want15[16] = {255, 255, 255, 0, 8, 8, 8, 0, 255, 0, 0, 0, 0, 0, 255, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bit15.ScanLine(0)[i], want15[i]) << i;

  Bitmap bit16;
  bit16.Reset(FrameFormat::Bit16, 4, 1);
  // Reset was given no masks, so these words rely on Bit16 starting out as 5-6-5 with red in the
  // high bits.
  const std::uint16_t v16[4] = {0xF800, 0x07E0, 0x0020, 0x0801};  // red, green, green 1, red 1 and blue 1
  for (int x = 0; x < 4; ++x) {
    bit16.MutableScanLine(0)[2 * x] = static_cast<std::uint8_t>(v16[x]);
    bit16.MutableScanLine(0)[2 * x + 1] = static_cast<std::uint8_t>(v16[x] >> 8);
  }
  bit16.ConvertTo32Bit();
  ASSERT_EQ(bit16.Format(), FrameFormat::Bit32);
  // Green has 6 bits, so its 1 widens to 4, while the 5-bit 1 of red and of blue widens to 8.
  const std::uint8_t want16[16] = {0, 0, 255, 0, 0, 255, 0, 0, 0, 4, 0, 0, 8, 0, 8, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bit16.ScanLine(0)[i], want16[i]) << i;
}

TEST(ConvertTo32BitTest, EveryFormatGivesBlueGreenRedZero) {
  for (const FormatCase& c : FormatCases()) {
    Bitmap bitmap = Decode(EncodeBmp(c.Spec, c.Raw));
    const FrameFormat before = bitmap.Format();
    bitmap.ConvertTo32Bit();
    ASSERT_EQ(bitmap.Format(), FrameFormat::Bit32) << c.Name;
    // Four bytes a pixel already fill whole 32-bit words, so a row has no padding at any width.
    EXPECT_EQ(bitmap.Stride(), static_cast<std::size_t>(4 * bitmap.Width())) << c.Name;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        const Colour e = c.ExpectedColour(x, y);
        const auto p = bitmap.ScanLine(y).subspan(4 * static_cast<std::size_t>(x), 4);
        EXPECT_EQ(p[0], e.Blue) << c.Name;
        EXPECT_EQ(p[1], e.Green) << c.Name;
        EXPECT_EQ(p[2], e.Red) << c.Name;
        // A Bit32 picture is left as it is, fourth byte and all.
        EXPECT_EQ(p[3], before == FrameFormat::Bit32 ? 0xAB : 0) << c.Name;
      }
    }
  }
}

TEST(ConvertTo32BitTest, CustomIsRelabelledAndDeviceStaysEmpty) {
  // Masks in the usual byte order still make the file Custom. Its pixels are stored as blue,
  // green, red, 0 already, so the conversion must change the format alone and leave the bytes
  // equal.
  Bitmap custom = Decode(EncodeBmp(Spec(32, 40, false, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0}), Raw32));
  ASSERT_EQ(custom.Format(), FrameFormat::Custom);
  const Bitmap before = custom;
  custom.ConvertTo32Bit();
  EXPECT_EQ(custom.Format(), FrameFormat::Bit32);
  for (int y = 0; y < custom.Height(); ++y) {
    const auto a = before.ScanLine(y);
    const auto b = custom.ScanLine(y);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
  }

  // A bitmap that was never loaded has no pixels to convert; it takes the new format and stays 0 x
  // 0.
  Bitmap device;
  device.ConvertTo32Bit();
  EXPECT_EQ(device.Format(), FrameFormat::Bit32);
  EXPECT_EQ(device.Width(), 0);
  EXPECT_EQ(device.Height(), 0);
}

TEST(PixelColourTest, OutOfRangeIsARangeError) {
  const Bitmap bitmap = Decode(EncodeBmp(Spec(24), Raw24));
  // The picture is 5 x 3, so x = 5 and y = 3 are the first positions outside. Negative positions
  // and an empty bitmap must give the same error.
  EXPECT_THROW(bitmap.PixelColour(5, 0), RangeError);
  EXPECT_THROW(bitmap.PixelColour(0, 3), RangeError);
  EXPECT_THROW(bitmap.PixelColour(-1, 0), RangeError);
  EXPECT_THROW(bitmap.PixelColour(0, -1), RangeError);
  EXPECT_THROW(Bitmap().PixelColour(0, 0), RangeError);
  // The destination has to hold a whole row: four colours are one too few for a width of 5.
  std::vector<Colour> shortRow(4);
  EXPECT_THROW(ScanLineColours(bitmap, 0, shortRow), RangeError);
}

// ---------------------------------------------------------------------------------------------------------
// Files and errors

std::string TempPath(const std::string& name) {
  // The process id keeps test programs that run at the same time from overwriting each other's
  // files. Tests within one program run in turn, so they can share a name.
  return (std::filesystem::temp_directory_path() / ("vantelor_bitmap_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

TEST(BitmapFileTest, LoadsAFileAsFromMemory) {
  const Bytes bytes = EncodeBmp(Spec(8, 40, false, 0, TestPalette(256)), Index8);
  const std::string path = TempPath("load.bmp");
  vantelor::testing::WriteFileBytes(path, bytes);
  Bitmap bitmap;
  bitmap.LoadFromFile(path);
  // The file is removed before the checks, so they also show that the bitmap no longer needs it
  // once loaded.
  std::filesystem::remove(path);
  EXPECT_EQ(bitmap.Format(), FrameFormat::Bit8);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.PixelColour(2, 1), ColourAt(TestPalette(256), Index8(2, 1)));
}

// Frames are loaded one after another into the same picture and buffers: nothing a larger frame of set
// bits left in them shows in the next frame's bytes, row padding included.
// The same format, shape and bytes, row by row.
void ExpectSamePicture(const Bitmap& got, const Bitmap& want) {
  // Rows are compared over the full stride, so padding bytes and unused bits count as well as
  // pixels.
  ASSERT_EQ(got.Format(), want.Format());
  ASSERT_EQ(got.Stride(), want.Stride());
  ASSERT_EQ(got.Height(), want.Height());
  for (int y = 0; y < want.Height(); ++y) {
    const auto gotRow = got.ScanLine(y);
    const auto wantRow = want.ScanLine(y);
    ASSERT_TRUE(std::equal(gotRow.begin(), gotRow.end(), wantRow.begin(), wantRow.end())) << "row " << y;
  }
}

TEST_P(FormatTest, AReusedPictureAndLoadBuffersGiveTheBytesOfAFreshLoad) {
  const FormatCase& c = GetParam();
  const Bytes bytes = EncodeBmp(c.Spec, c.Raw);
  const Bitmap fresh = Decode(bytes);
  // The large picture is 64 * 64 * 4 = 16384 bytes of 0xFF, far more than a small case needs. Any
  // byte or bit that the next load fails to write would therefore show as set bits.
  BmpSpec bigSpec = Spec(32);
  bigSpec.Width = 64;
  bigSpec.Height = 64;
  const std::string big = TempPath("big.bmp");
  const std::string small = TempPath("small.bmp");
  vantelor::testing::WriteFileBytes(big, EncodeBmp(bigSpec, [](int, int) { return 0xFFFFFFFFu; }));
  vantelor::testing::WriteFileBytes(small, bytes);
  Bitmap bitmap;
  BitmapLoadBuffers buffers;
  // The second load of the small frame decodes into the big frame's storage, swapped out by the first.
  for (const std::string& path : {big, small, small}) bitmap.LoadFromFile(path, buffers);
  std::filesystem::remove(big);
  std::filesystem::remove(small);
  ExpectSamePicture(bitmap, fresh);
}

// A file larger than one read has its rows read from the file straight into the picture: the picture
// is the one decoded from memory, its padding and unused bits cleared, with a gap of more than one read
// between the headers and the pixels, or a file cut short in its last row (refused alike).
TEST_P(FormatTest, ALargeFileGivesThePictureDecodedFromMemory) {
  const FormatCase& c = GetParam();
  BmpSpec spec = c.Spec;
  // At this size even a 1-bit picture is large: a row of 401 bits takes 52 bytes, and 1500 rows
  // take 78,000. The odd width keeps padding or partly used bytes in the rows of the narrower
  // formats.
  spec.Width = 401;
  spec.Height = 1500;
  const Bytes plain = EncodeBmp(spec, c.Raw);
  Bytes gap = plain;
  // Reads the pixel offset low byte first from bytes 10 to 13. The gap goes in at that place and
  // the field is raised by the same 5000, or the 0xAB bytes would be taken for pixels.
  const std::uint32_t offset = static_cast<std::uint32_t>(plain[10] | plain[11] << 8 | plain[12] << 16 | plain[13] << 24);
  gap.insert(gap.begin() + offset, 5000, 0xAB);
  PatchLe32(gap, 10, offset + 5000);
  const Bytes cut(plain.begin(), plain.end() - 3);
  const std::string path = TempPath("large.bmp");
  for (const Bytes& bytes : {plain, gap, cut}) {
    vantelor::testing::WriteFileBytes(path, bytes);
    std::string want, got, want8, got8;
    Bitmap fresh, loaded, loaded8;
    BitmapLoadBuffers buffers;
    // Turns a load into one string, either the message and fault or the format, sizes, second mask
    // and all row bytes, so that a single comparison covers pictures and refusals alike.
    const auto outcome = [](const std::function<void()>& load, const std::function<const Bitmap&()>& picture) {
      try {
        load();
      } catch (const BitmapError& e) {
        // The fault is added because the message is the same for every damaged file; both ways of
        // loading must be stopped by the same check.
        return std::string(e.what()) + " " + std::to_string(static_cast<int>(e.Fault()));
      }
      const Bitmap& b = picture();
      std::string text = std::to_string(static_cast<int>(b.Format())) + " " + std::to_string(b.Width()) + " " +
                         std::to_string(b.Stride()) + " " + std::to_string(b.Palette().size()) + " " +
                         std::to_string(b.Masks()[1]);
      for (int y = 0; y < b.Height(); ++y) {
        const auto line = b.ScanLine(y);
        text.append(line.begin(), line.end());
      }
      return text;
    };
    want = outcome([&] { fresh.LoadFromMemory(bytes); }, [&]() -> const Bitmap& { return fresh; });
    got = outcome([&] { loaded.LoadFromFile(path, buffers); }, [&]() -> const Bitmap& { return loaded; });
    EXPECT_EQ(got, want) << c.Name << " " << bytes.size();
    // The direct 8-bit load must equal a normal load followed by ConvertTo8Bit. The picture is
    // loaded again here so that this pair does not depend on the comparison before it, and the
    // empty last argument means no header check.
    want8 = outcome([&] { fresh.LoadFromMemory(bytes); fresh.ConvertTo8Bit(); }, [&]() -> const Bitmap& { return fresh; });
    got8 = outcome([&] { loaded8.LoadFromFileAs8Bit(path, buffers, {}); }, [&]() -> const Bitmap& { return loaded8; });
    EXPECT_EQ(got8, want8) << c.Name << " " << bytes.size();
  }
  std::filesystem::remove(path);
}

// Frames of one size read one after the other with the same buffers (a film on one thread): the next
// is read in one read as if it were the last one again, and taken only when its header is the same.
// Each gives the picture decoded from memory: new pixels under the same header, then a file of the
// same size whose header differs (its rows top-down), then the first again.
TEST_P(FormatTest, FramesOfOneSizeInARowGiveThePicturesDecodedFromMemory) {
  const FormatCase& c = GetParam();
  BmpSpec spec = c.Spec;
  spec.Width = 401;
  spec.Height = 300;
  const Bytes first = EncodeBmp(spec, c.Raw);
  // Moves the picture by 7 columns and 3 rows, wrapping round at the edges, so the pixels change
  // while the header and file size stay the same and the raw function still gets positions inside
  // the picture.
  const Bytes other = EncodeBmp(spec, [&](int x, int y) { return c.Raw((x + 7) % spec.Width, (y + 3) % spec.Height); });
  Bytes topDown = other;
  // In the longer headers offset 22 is the height, so this reverses the rows; a file that was
  // top-down already is unchanged. A 12-byte header has its planes and bit count there, so that
  // file is refused, and the loop therefore compares refusals as well.
  PatchLe32(topDown, 22, static_cast<std::uint32_t>(-spec.Height));
  const std::string path = TempPath("frame.bmp");
  Bitmap loaded;
  BitmapLoadBuffers buffers;
  int index = 0;
  // One bitmap and one set of buffers go through all four files. Returning to the first file
  // checks that nothing remembered from the top-down header is applied to it.
  for (const Bytes& bytes : {first, other, topDown, first}) {
    // The trace names the case and file in every failure below, including those raised inside
    // ExpectSamePicture.
    SCOPED_TRACE(c.Name + " file " + std::to_string(index++));
    vantelor::testing::WriteFileBytes(path, bytes);
    Bitmap fresh;
    bool freshTaken = true;
    try {
      fresh.LoadFromMemory(bytes);
    } catch (const BitmapError&) {
      freshTaken = false;
    }
    bool loadedTaken = true;
    try {
      loaded.LoadFromFile(path, buffers);
    } catch (const BitmapError&) {
      loadedTaken = false;
    }
    ASSERT_EQ(loadedTaken, freshTaken);
    if (!freshTaken) continue;
    ExpectSamePicture(loaded, fresh);
  }
  std::filesystem::remove(path);
}

TEST(BitmapFileTest, AMissingFileCannotBeOpened) {
  Bitmap bitmap;
  try {
    bitmap.LoadFromFile("/the/path/frame0001.bmp");
    FAIL() << "loaded";
  } catch (const BitmapError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file /the/path/frame0001.bmp");
  }
  // On Linux a folder can be opened for reading and only the read then fails, so this takes
  // another path through the loader than an absent file, yet must end in the same message.
  const std::string folder = std::filesystem::temp_directory_path().string();
  try {
    bitmap.LoadFromFile(folder);
    FAIL() << "loaded a folder";
  } catch (const BitmapError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + folder);
  }
}

TEST(BitmapFileTest, ABrokenFileIsNotValidAndKeepsThePicture) {
  const std::string path = TempPath("broken.bmp");
  vantelor::testing::WriteFileBytes(path, {'B', 'M', 1, 2, 3});
  // The bitmap holds a picture before the failing load, so the checks at the end can tell whether
  // the load replaced it too early.
  Bitmap bitmap = Decode(EncodeBmp(Spec(24), Raw24));
  try {
    bitmap.LoadFromFile(path);
    FAIL() << "loaded";
  } catch (const BitmapError& e) {
    EXPECT_STREQ(e.what(), NotValid);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(bitmap.Format(), FrameFormat::Bit24);
  EXPECT_EQ(bitmap.PixelColour(4, 2), TrueColour(4, 2));
}

// Only the bytes a header can need are read: a gigabyte of hole after a small picture costs nothing,
// and a header check that refuses the picture stops the load before its data is read or decoded.
TEST(BitmapFileTest, ReadsNoMoreThanTheHeaderNeedsAndChecksItFirst) {
  const std::string path = TempPath("sparse.bmp");
  vantelor::testing::WriteFileBytes(path, EncodeBmp(Spec(24), Raw24));
  // Extends the file to 1 GiB with a hole that takes no disk space. A loader that sized its buffer
  // by the file would break the 1 MiB limit below.
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
  Bitmap bitmap;
  BitmapLoadBuffers buffers;
  std::size_t largest = LargestAllocationDuring([&] { bitmap.LoadFromFile(path, buffers); });
  EXPECT_LT(largest, 1u << 20);
  EXPECT_EQ(bitmap.PixelColour(4, 2), TrueColour(4, 2));

  // 16384 x 16384 at 4 bits claimed by 1 MiB of RLE data.
  Bytes rle(1 << 20, 0);
  // Pairs of zeros are line ends, and this turns the last pair into 00 01, the end of the bitmap.
  // Decoded, the picture would need 8192 bytes for each of 16384 rows, 128 MiB.
  rle.back() = 0x01;
  vantelor::testing::WriteFileBytes(path, EncodeRleBmp(RleSpec(4, 1 << 14, 1 << 14), rle));
  std::int64_t seenWidth = 0;
  FrameFormat seenFormat = FrameFormat::Device;
  // The check is given the size and format read from the header and refuses by throwing. Its
  // exception must reach the caller, not be turned into a BitmapError.
  const BmpHeaderCheck refuse = [&](const BmpSummary& summary) {
    seenWidth = summary.Width;
    seenFormat = summary.Format;
    throw RangeError();
  };
  std::string result;
  largest = LargestAllocationDuring([&] {
    try {
      bitmap.LoadFromFile(path, buffers, refuse);
    } catch (const RangeError& e) {
      // The check threw a RangeError without a path, so the path compared below has to be added by
      // the loader on the way out.
      result = std::string(e.what()) + " at " + e.Path();
    }
  });
  std::filesystem::remove(path);
  EXPECT_EQ(result, "Range check error at " + path);
  EXPECT_EQ(seenWidth, 1 << 14);
  EXPECT_EQ(seenFormat, FrameFormat::Bit4);
  // The RLE data alone is 1 MiB, so a limit of 64 KiB shows that it was not read into one buffer
  // before the check ran.
  EXPECT_LT(largest, 64u << 10);
  EXPECT_EQ(bitmap.PixelColour(4, 2), TrueColour(4, 2));  // the picture before is kept
}

// ---------------------------------------------------------------------------------------------------------
// Hostile input: each refused with the bitmap error and without a large allocation.

constexpr std::size_t SmallAllocation = 1 << 20;

// LoadResult turns the exception into text inside the measured function, so the allocation figure
// is there for refused files too. A size field that is believed before it is checked would show up
// as a large allocation even though the load fails in the end.
void ExpectRefused(const Bytes& bytes, const std::string& what) {
  std::string result;
  const std::size_t largest = LargestAllocationDuring([&] { result = LoadResult(bytes); });
  EXPECT_EQ(result, NotValid) << what;
  EXPECT_LT(largest, SmallAllocation) << what;
}

Bytes Small24() { return EncodeBmp(Spec(24), Raw24); }
Bytes Small8() { return EncodeBmp(Spec(8, 40, false, 0, TestPalette(256)), Index8); }

// Fits headers with 32-bit sizes, where the width is at 18 and the height at 22. The 12-byte
// header has 16-bit fields at 18 and 20 and is patched by hand below. The bytes are taken by
// value, so the caller's file is unchanged.
Bytes WithSize(Bytes bytes, std::uint32_t width, std::uint32_t height) {
  PatchLe32(bytes, 18, width);
  PatchLe32(bytes, 22, height);
  return bytes;
}

TEST(BitmapHostileTest, AbsurdAndEmptyDimensions) {
  ExpectRefused(WithSize(Small24(), 0x7FFFFFFF, 1), "width 2^31 - 1");
  ExpectRefused(WithSize(Small24(), 1, 0x7FFFFFFF), "height 2^31 - 1");
  ExpectRefused(WithSize(Small24(), 0x7FFFFFFF, 0x7FFFFFFF), "both near 2^31");
  // 46341 squared is 2,147,488,281, just over what a signed 32-bit number holds, so a product
  // taken in 32 bits would turn negative and slip under an upper limit.
  ExpectRefused(WithSize(Small24(), 46341, 46341), "product just over 2^31");
  ExpectRefused(WithSize(Small24(), (1u << 20) + 1, 1), "width over 2^20");
  ExpectRefused(WithSize(Small24(), 1u << 20, 1u << 8), "2^28 pixels that the file cannot hold");
  ExpectRefused(WithSize(Small24(), 1u << 15, 1u << 15), "over 1 GiB at 32 bits");
  ExpectRefused(WithSize(Small24(), static_cast<std::uint32_t>(-5), 3), "negative width");
  ExpectRefused(WithSize(Small24(), 0x80000000u, 3), "width INT32_MIN");
  // The negative of this value does not fit in 32 bits, so it cannot become a row count in the way
  // other top-down heights do.
  ExpectRefused(WithSize(Small24(), 5, 0x80000000u), "height INT32_MIN");
  ExpectRefused(WithSize(Small24(), 0, 3), "zero width");
  ExpectRefused(WithSize(Small24(), 5, 0), "zero height");
  Bytes core = EncodeBmp(Spec(24, 12), Raw24);
  PatchLe16(core, 18, 0);
  ExpectRefused(core, "core header, zero width");
  core = EncodeBmp(Spec(24, 12), Raw24);
  PatchLe16(core, 18, 0xFFFF);
  PatchLe16(core, 20, 0xFFFF);
  ExpectRefused(core, "core header, 65535 x 65535");
}

TEST(BitmapHostileTest, PaletteLargerThanTheFile) {
  Bytes bytes = Small8();
  // Offset 46 holds the number of colours used. At 4 bytes an entry this count asks for 1 GiB, and
  // the next one, 2^32 - 1, would wrap round if multiplied by 4 in 32 bits.
  PatchLe32(bytes, 46, 0x10000000);
  ExpectRefused(bytes, "2^28 colours");
  PatchLe32(bytes, 46, 0xFFFFFFFF);
  ExpectRefused(bytes, "2^32 - 1 colours");
  // The entries alone would take nearly the length of the whole file, and the headers before them
  // have already used part of it, so the table cannot fit.
  PatchLe32(bytes, 46, static_cast<std::uint32_t>(bytes.size() / 4));
  ExpectRefused(bytes, "as many colours as the file has words");
}

TEST(BitmapHostileTest, TruncatedFiles) {
  for (const Bytes& whole : {Small24(), Small8(), EncodeBmp(Spec(16, 124, false, 3, {}, {0xF800, 0x7E0, 0x1F, 0}),
                                                            Raw565)}) {
    // Each shorter length is tried, from an empty file to one byte too few. The last byte of the
    // 24-bit file is padding, so a row without its full padding is refused as well.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      ExpectRefused(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)),
                    "cut at " + std::to_string(size) + " of " + std::to_string(whole.size()));
    }
  }
}

TEST(BitmapHostileTest, LyingOffsetsAndFields) {
  Bytes bytes = Small24();
  PatchLe32(bytes, 10, static_cast<std::uint32_t>(bytes.size() + 1));
  ExpectRefused(bytes, "pixel offset past the end");
  PatchLe32(bytes, 10, 0xFFFFFFFF);
  ExpectRefused(bytes, "pixel offset 2^32 - 1");
  // The headers take 14 + 40 = 54 bytes, so offset 20 would make header fields into pixels.
  PatchLe32(bytes, 10, 20);
  ExpectRefused(bytes, "pixel offset inside the header");
  // Three rows of 16 bytes need 48. Starting six bytes after the end of the headers at 54 leaves
  // only 42 of them.
  PatchLe32(bytes, 10, 60);
  ExpectRefused(bytes, "pixel offset leaving too little data");

  // The offsets used below are 0 for the signature, 14 for the header size, 26 for the planes, 28
  // for the bits per pixel and 30 for the compression. The file is passed by value and returned,
  // so calls can be nested to change two fields.
  const auto patched = [](Bytes b, std::size_t offset, std::uint32_t value, bool wide) {
    if (wide) {
      PatchLe32(b, offset, value);
    } else {
      PatchLe16(b, offset, value);
    }
    return b;
  };
  ExpectRefused(patched(Small24(), 0, 'B' | 'A' << 8, false), "signature BA");
  ExpectRefused(patched(Small24(), 14, 66, true), "header size 66");
  ExpectRefused(patched(Small24(), 14, 0xFFFFFFF0u, true), "header size near 2^32");
  ExpectRefused(patched(Small24(), 26, 2, false), "two planes");
  ExpectRefused(patched(Small24(), 28, 3, false), "3 bits");
  ExpectRefused(patched(Small24(), 28, 0, false), "0 bits");
  ExpectRefused(patched(Small24(), 28, 64, false), "64 bits");
  // Embedded JPEG and PNG data go with a bit count of 0, so both fields are changed to form the
  // combination that such a file would really have.
  ExpectRefused(patched(patched(Small24(), 28, 0, false), 30, 4, true), "JPEG inside");
  ExpectRefused(patched(patched(Small24(), 28, 0, false), 30, 5, true), "PNG inside");
  ExpectRefused(patched(Small24(), 30, 4, true), "RLE24");
  ExpectRefused(patched(Small24(), 30, 11, true), "CMYK");
  ExpectRefused(patched(Small24(), 30, 1, true), "RLE8 at 24 bits");
  ExpectRefused(patched(Small8(), 30, 2, true), "RLE4 at 8 bits");
  ExpectRefused(patched(Small8(), 30, 3, true), "bit fields at 8 bits");
  ExpectRefused(patched(EncodeBmp(Spec(8, 64, false, 0, TestPalette(256)), Index8), 30, 3, true),
                "OS/2 Huffman 1D");
}

Bytes Rle(int bitCount, int width, int height, const Bytes& data) {
  return EncodeRleBmp(RleSpec(bitCount, width, height), data);
}

TEST(BitmapHostileTest, RleRunsPastTheRowOrTheFrame) {
  // Four pixels of 8 bits fill the 4-byte row exactly, so no padding is left to take the fifth.
  // The next case has one pixel of padding at width 3, but 3 + 2 passes that too.
  ExpectRefused(Rle(8, 4, 1, {0x05, 0x01, 0x00, 0x01}), "RLE8 run past the padded row");
  ExpectRefused(Rle(8, 3, 1, {0x03, 0x01, 0x02, 0x01, 0x00, 0x01}), "RLE8 second run past the row");
  ExpectRefused(Rle(8, 4, 1, {0x00, 0x05, 1, 2, 3, 4, 5, 0, 0x00, 0x01}), "RLE8 absolute run past the row");
  ExpectRefused(Rle(4, 8, 1, {0x09, 0x11, 0x00, 0x01}), "RLE4 run past the row");
  ExpectRefused(Rle(4, 8, 1, {0x00, 0x09, 0x11, 0x11, 0x11, 0x11, 0x10, 0x00}), "RLE4 absolute run past");
  // The two bytes of a delta are the columns to the right and then the rows up: 0 and 5 leave a
  // picture of two rows, and 9 and 0 leave a row of four pixels.
  ExpectRefused(Rle(8, 4, 2, {0x00, 0x02, 0x00, 0x05, 0x01, 0x01}), "delta past the frame");
  ExpectRefused(Rle(8, 4, 2, {0x00, 0x02, 0x09, 0x00, 0x01, 0x01}), "delta past the row");
  ExpectRefused(Rle(8, 4, 2, {0x00, 0x02, 0xFF, 0xFF}), "delta far out");
  ExpectRefused(Rle(8, 2, 1, {0x02, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01}), "run past the frame");
  // One line end after the last row is allowed, as a test above shows; the second one, with a
  // single row in the picture, is not.
  ExpectRefused(Rle(8, 2, 1, {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}), "line past the frame");
  ExpectRefused(Rle(8, 4, 2, {0x02, 0x01}), "data ends inside the picture");
  ExpectRefused(Rle(8, 4, 2, {}), "no data");
  ExpectRefused(Rle(8, 4, 2, {0x00, 0x04, 0x01, 0x02}), "absolute run cut short");
  ExpectRefused(Rle(8, 4, 2, {0x00, 0x02, 0x01}), "delta cut short");
  ExpectRefused(Rle(8, 1 << 20, 1 << 8, {0x00, 0x01}), "2^28 pixels from two bytes");
  ExpectRefused(Rle(4, 1 << 16, 1 << 12, {0x00, 0x01}), "RLE4 2^28 pixels from two bytes");
  // 16,000,000 pixels from 1000 bytes is 16,000 for each byte, far over the limit of 256, so the
  // size alone is enough to refuse the file.
  ExpectRefused(Rle(8, 4000, 4000, Bytes(1000, 0)), "more than 256 pixels per byte");
  // Enough data for the size, but its line ends pass the last row long before the picture is filled:
  // refused before the 128 MiB of the picture are allocated.
  ExpectRefused(Rle(4, 1 << 14, 1 << 14, Bytes(1 << 20, 0)), "RLE4 16384 x 16384 of line ends alone");
  Bytes topDown = Rle(8, 2, 2, {0x00, 0x01});
  // A negative height asks for rows from the top down, which is refused together with RLE whatever
  // the data holds.
  PatchLe32(topDown, 22, static_cast<std::uint32_t>(-2));
  ExpectRefused(topDown, "top-down RLE");
}

// The check that refused a file, or None when it loaded.
BitmapFault FaultOf(const Bytes& bytes) {
  try {
    Decode(bytes);
    return BitmapFault::None;
  } catch (const BitmapError& e) {
    return e.Fault();
  }
}

// Each refusal comes from the check meant for it, not from a later one that happens to catch the file too.
TEST(BitmapHostileTest, EachRefusalHasItsReason) {
  const auto patched = [](Bytes b, std::size_t offset, std::uint32_t value) {
    // Writes two bytes only. That is enough for the header size as well, whose upper half is 0 in
    // these files.
    PatchLe16(b, offset, value);
    return b;
  };
  struct Case {
    const char* Name;
    Bytes File;
    BitmapFault Fault;
  };
  Bytes pastTheEnd = Small24();
  PatchLe32(pastTheEnd, 10, static_cast<std::uint32_t>(pastTheEnd.size() + 1));
  Bytes hugePalette = Small8();
  PatchLe32(hugePalette, 46, 0x10000000);
  const Bytes small = Small24();
  // Each file breaks one rule, except for the last two, which sit on a border and must load. With
  // two rows a delta of 2 up is refused and one of 1 is taken; in a row of 3 pixels padded to 4, a
  // delta of 4 to the right still counts as the row's end.
  const Case cases[] = {
      {"signature BA", patched(Small24(), 0, 'B' | 'A' << 8), BitmapFault::Signature},
      {"header size 66", patched(Small24(), 14, 66), BitmapFault::HeaderSize},
      {"zero planes", patched(Small24(), 26, 0), BitmapFault::Planes},
      {"two planes", patched(Small24(), 26, 2), BitmapFault::Planes},
      {"zero width", WithSize(Small24(), 0, 3), BitmapFault::Dimensions},
      {"3 bits", patched(Small24(), 28, 3), BitmapFault::BitCount},
      {"RLE8 at 24 bits", patched(Small24(), 30, 1), BitmapFault::Compression},
      {"pixel offset past the end", pastTheEnd, BitmapFault::PixelOffset},
      {"2^28 colours", hugePalette, BitmapFault::Palette},
      {"rows cut short", Bytes(small.begin(), small.end() - 1), BitmapFault::PixelData},
      {"2^28 pixels from two bytes", Rle(8, 1 << 20, 1 << 8, {0x00, 0x01}), BitmapFault::RleTooLarge},
      {"run past the padded row", Rle(8, 4, 1, {0x05, 0x01, 0x00, 0x01}), BitmapFault::RleRun},
      {"line past the frame", Rle(8, 2, 1, {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}), BitmapFault::RleRun},
      {"delta onto the row past the top", Rle(8, 4, 2, {0x00, 0x02, 0x00, 0x02, 0x00, 0x01}), BitmapFault::RleDelta},
      {"delta past the row", Rle(8, 4, 2, {0x00, 0x02, 0x09, 0x00, 0x00, 0x01}), BitmapFault::RleDelta},
      {"data ends inside the picture", Rle(8, 4, 2, {0x02, 0x01}), BitmapFault::RleEnd},
      {"absolute run cut short", Rle(8, 4, 2, {0x00, 0x04, 0x01, 0x02}), BitmapFault::RleEnd},
      {"delta onto the top row", Rle(8, 4, 2, {0x00, 0x02, 0x00, 0x01, 0x00, 0x01}), BitmapFault::None},
      {"delta to the padded row's end", Rle(8, 3, 1, {0x00, 0x02, 0x04, 0x00, 0x00, 0x01}), BitmapFault::None},
  };
  // The faults are compared as integers so that a failure prints two plain numbers beside the name
  // of the case.
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(FaultOf(c.File)), static_cast<int>(c.Fault)) << c.Name;
}

// A count of colours used shortens the table even where the file has room for all 2^bits entries: an
// index past the count is black, not the colour stored after the table's end.
TEST(BitmapPaletteTest, ColoursUsedShortensTheTable) {
  // Pixel x has index 5 * x, so pixel 0 is inside a table of two entries and pixel 1, with index
  // 5, is beyond it although the file still stores an entry there.
  Bytes bytes = EncodeBmp(Spec(8, 40, false, 0, TestPalette(256)), [](int x, int) { return static_cast<std::uint32_t>(x * 5); });
  PatchLe32(bytes, 46, 2);
  const Bitmap bitmap = Decode(bytes);
  EXPECT_EQ(bitmap.Palette().size(), 2u);
  EXPECT_EQ(bitmap.PixelColour(0, 0), ColourOf(TestPalette(256)[0]));
  EXPECT_EQ(bitmap.PixelColour(1, 0), Colour{});
}

// Every load of a mutated file ends in a picture or the bitmap error, with allocations in proportion
// to the file; the sanitizer build turns any overrun into a failure.
TEST(BitmapHostileTest, MutatedFilesLoadOrAreRefused) {
  const std::vector<Bytes> bases = {
      Small8(),
      Small24(),
      EncodeBmp(Spec(1, 12, false, 0, TestPalette(2)), Index1),
      EncodeBmp(Spec(2, 40, false, 0, TestPalette(4)), Index2),
      EncodeBmp(Spec(4, 16, false, 0, TestPalette(16)), Index4),
      EncodeBmp(Spec(16, 124, false, 3, {}, {0xF800, 0x7E0, 0x1F, 0}), Raw565),
      EncodeBmp(Spec(32, 40, false, 6, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), Raw32),
      Rle(8, 6, 3, {0x03, 0x05, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x02,
                    0x07, 0x00, 0x00, 0x06, 0x09, 0x00, 0x01}),
      Rle(4, 7, 2, {0x05, 0x12, 0x02, 0x34, 0x00, 0x00, 0x00, 0x05, 0x56, 0x7A, 0xB0, 0x00, 0x00, 0x02,
                    0x01, 0x00, 0x01, 0xC0, 0x00, 0x01}),
  };
  // The seed is fixed and the standard defines the sequence of this generator, so each run repeats
  // the same 4000 files and a failing round can be found by its number.
  std::mt19937 random(20240607);
  // Values at the limits of 8, 16 and 32-bit fields, signed and unsigned, and the small numbers
  // that compression codes use. Random bytes alone would rarely produce them.
  const std::uint32_t extremes[] = {0, 1, 2, 3, 4, 5, 6, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u,
                                    0xFFFFFFFF};
  int loaded = 0;
  int refused = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes bytes = bases[static_cast<std::size_t>(round) % bases.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      // About one edit in three writes a whole 32-bit value. The test of the position keeps those
      // four bytes inside the file; near the end a single byte is changed instead.
      if (random() % 3 == 0 && at + 4 <= bytes.size()) {
        PatchLe32(bytes, at, extremes[random() % std::size(extremes)]);
      } else {
        bytes[at] = static_cast<std::uint8_t>(random());
      }
    }
    // About one file in five is also cut, to any length from 0 up to one byte less than it had.
    if (random() % 5 == 0) bytes.resize(random() % bytes.size());
    bool ok = false;
    const std::size_t largest = LargestAllocationDuring([&] {
      try {
        Bitmap bitmap;
        bitmap.LoadFromMemory(bytes);
        ok = true;
        // Reads every pixel that the header promises, so a picture with less storage than its size
        // needs is noticed here and not only while decoding.
        for (int y = 0; y < bitmap.Height(); ++y)
          for (int x = 0; x < bitmap.Width(); ++x) bitmap.PixelColour(x, y);
      } catch (const BitmapError& e) {
        EXPECT_STREQ(e.what(), NotValid);
      }
    });
    (ok ? loaded : refused) += 1;
    // RLE may expand, so the limit grows with the file instead of being one fixed figure. The
    // constant leaves room for very short files: 100 bytes allow 102,400 + 65,536 = 167,936.
    EXPECT_LE(largest, 1024 * bytes.size() + 65536) << "round " << round;
  }
  // Both results must occur: if every file were refused or every file loaded, the mutations would
  // exercise only one side of the decoder.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Files written by ImageMagick, checked pixel by pixel against ImageMagick's own reading of them.

bool HaveImageMagick() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// One file for ImageMagick to write and what it should contain. Name becomes part of the file
// names and of the GoogleTest name, so it can hold only letters, digits and underscores. Options
// and Coder go into a shell command as they are, so any quoting has to be part of them.
struct MagickCase {
  std::string Name;
  std::string Options;  // between the picture and the output
  std::string Coder;    // "BMP3:", "BMP2:" or "" for the default (V5 header)
  FrameFormat Expected;
  // This and the compression are checked against the written bytes, so an ImageMagick that picks
  // another kind of header is reported as such and not as a decoding mistake.
  std::uint32_t HeaderSize;
  std::uint32_t Compression;
};

void PrintTo(const MagickCase& c, std::ostream* os) { *os << c.Name; }

class MagickTest : public ::testing::TestWithParam<MagickCase> {};

TEST_P(MagickTest, LoadsAsImageMagickReadsIt) {
  VANTELOR_POSIX_ONLY("ImageMagick runs on the build machine; the decoder is the same code on Windows");
  // Without the program there is no reference to compare with, so the test is skipped, not failed.
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const MagickCase& c = GetParam();
  const std::string bmp = TempPath(c.Name + ".bmp");
  const std::string rgb = TempPath(c.Name + ".rgb");
  // 33 x 17: odd, so that rows have padding; a smooth picture of many colours.
  const std::string make = "convert -size 33x17 xc: -sparse-color bilinear '0,0 red 32,0 lime 0,16 blue 32,16 white' " +
                           c.Options + " " + c.Coder + "'" + bmp + "' 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  // The reference is raw 8-bit red, green, blue from the top row down, with no header or padding:
  // 33 * 17 * 3 = 1683 bytes.
  const std::string read = "convert '" + bmp + "' -depth 8 rgb:'" + rgb + "' 2>/dev/null";
  ASSERT_EQ(std::system(read.c_str()), 0) << read;
  const Bytes file = vantelor::testing::ReadFileBytes(bmp);
  const Bytes reference = vantelor::testing::ReadFileBytes(rgb);
  // Both files are in memory by now and go before the first check, so a failed assertion leaves
  // nothing behind.
  std::filesystem::remove(bmp);
  std::filesystem::remove(rgb);

  // The compression field ends at byte 34, so this makes the reads at 14 and 30 below stay inside
  // the file.
  ASSERT_GE(file.size(), 34u);
  // One byte is enough to tell the header: the sizes 12, 40 and 124 all fit in the low byte of the
  // field.
  EXPECT_EQ(file[14], c.HeaderSize) << "ImageMagick wrote another header";
  // A 12-byte header ends at offset 26 and has no compression field; byte 30 would belong to what
  // follows it.
  if (c.HeaderSize != 12) {
    EXPECT_EQ(file[30], c.Compression) << "ImageMagick wrote another compression";
  }
  const Bitmap bitmap = Decode(file);
  EXPECT_EQ(bitmap.Format(), c.Expected);
  ASSERT_EQ(bitmap.Width(), 33);
  ASSERT_EQ(bitmap.Height(), 17);
  ASSERT_EQ(reference.size(), 33u * 17u * 3u);
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 33; ++x) {
      // Pixel (2, 1) starts at 3 * (33 + 2) = 105 in the reference.
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * 33 + static_cast<std::size_t>(x));
      const Colour want{reference[i], reference[i + 1], reference[i + 2]};
      ASSERT_EQ(bitmap.PixelColour(x, y), want)
          << "pixel " << x << "," << y << ": " << Show(bitmap.PixelColour(x, y)) << " != " << Show(want);
    }
  }
}

// The coder prefix chooses the header, 40 bytes for BMP3 and 12 for BMP2. The files with
// compression 3 show the rule for masks again: 5-6-5 loads as Bit16, while 5-5-5 and 32 bits with
// alpha become Custom.
INSTANTIATE_TEST_SUITE_P(
    ImageMagick, MagickTest,
    ::testing::Values(MagickCase{"TrueColourInfo", "-type TrueColor", "BMP3:", FrameFormat::Bit24, 40, 0},
                      MagickCase{"TrueColourCore", "-type TrueColor", "BMP2:", FrameFormat::Bit24, 12, 0},
                      MagickCase{"TrueColourV5", "-type TrueColor", "BMP:", FrameFormat::Bit24, 124, 0},
                      MagickCase{"Palette8", "-colors 200 -type Palette -compress None", "BMP3:", FrameFormat::Bit8, 40, 0},
                      MagickCase{"Rle8", "-colors 200 -type Palette -compress RLE", "BMP3:", FrameFormat::Bit8,
                                 40, 1},
                      MagickCase{"Palette4", "-colors 12 -type Palette", "BMP3:", FrameFormat::Bit4, 40, 0},
                      MagickCase{"Palette4Core", "-colors 12 -type Palette", "BMP2:", FrameFormat::Bit4, 12, 0},
                      MagickCase{"Mono", "-monochrome", "BMP3:", FrameFormat::Bit1, 40, 0},
                      MagickCase{"Rgb565", "-define bmp:subtype=RGB565", "BMP:", FrameFormat::Bit16, 124, 3},
                      MagickCase{"Rgb555Bitfields", "-define bmp:subtype=RGB555", "BMP:", FrameFormat::Custom, 124,
                                 3},
                      MagickCase{"Alpha32", "-alpha on", "BMP:", FrameFormat::Custom, 124, 3}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace vantelor
