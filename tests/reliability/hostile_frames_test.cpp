// Frames that lie in their headers, and frames at the widths the writers can take, through the batch
// command: a clear message, the frames before it converted whole, memory that does not follow the lie.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::BmpSpec;

Bytes Good24() { return testing::EncodeBmp24(6, 4, [](int x, int y) { return Colour{std::uint8_t(x), std::uint8_t(y), 9}; }); }

Bytes WithSize(Bytes bytes, std::uint32_t width, std::uint32_t height) {
  testing::PatchLe32(bytes, 18, width);
  testing::PatchLe32(bytes, 22, height);
  return bytes;
}

Bytes Rle8(int width, int height, const Bytes& rle) {
  BmpSpec spec;
  spec.BitCount = 8;
  spec.Width = width;
  spec.Height = height;
  spec.Palette.assign(4, PaletteEntry{});
  return testing::EncodeRleBmp(spec, rle);
}

Bytes WithColoursUsed(std::uint32_t count) {
  Bytes bytes = Rle8(2, 1, {0x02, 0x01, 0x00, 0x01});
  testing::PatchLe32(bytes, 46, count);
  return bytes;
}

class HostileFrameTest : public ::testing::Test {
 protected:
  testing::ChildResult Convert(std::vector<std::string> extra) {
    std::vector<std::string> argv = {VANTELOR_CONVERT, film_.Str(), "-o", out_.Str(), "-q", "--overwrite", "all"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testing::RunChild(argv, testing::ChildOptions().WithPeak().WithSmallSanitizerQuarantine());
  }
  void Reset() {
    fs::remove_all(out_.Path());
    fs::create_directory(out_.Path());
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(HostileFrameTest, LyingHeadersAreRefusedAfterTheFramesBeforeThem) {
  testing::WriteFileBytes(film_ / "img1.bmp", Good24());
  testing::WriteFileBytes(film_ / "img2.bmp", Good24());
  const testing::ChildResult baseline = Convert({});
  ASSERT_EQ(baseline.ExitCode, 0) << baseline.Err;

  struct Case {
    const char* Name;
    Bytes File;
  };
  const Case cases[] = {
      {"width 2^31 - 1", WithSize(Good24(), 0x7FFFFFFF, 4)},
      {"height 2^31 - 1", WithSize(Good24(), 6, 0x7FFFFFFF)},
      {"46341 x 46341", WithSize(Good24(), 46341, 46341)},
      {"width 2^20 x height 2^10", WithSize(Good24(), 1u << 20, 1u << 10)},
      {"negative width", WithSize(Good24(), static_cast<std::uint32_t>(-6), 4)},
      {"height INT32_MIN", WithSize(Good24(), 6, 0x80000000u)},
      {"zero width", WithSize(Good24(), 0, 4)},
      {"zero height", WithSize(Good24(), 6, 0)},
      {"2^31 palette colours", WithColoursUsed(0x80000000u)},
      {"palette of as many colours as the file has words", WithColoursUsed(80 / 4)},
      {"RLE8 run past the row", Rle8(4, 2, {0x07, 0x01, 0x00, 0x00, 0x04, 0x01, 0x00, 0x01})},
      {"RLE8 run past the frame", Rle8(2, 1, {0x02, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01})},
      {"RLE8 delta past the frame", Rle8(4, 2, {0x00, 0x02, 0x00, 0x05, 0x01, 0x01})},
      {"RLE8 of 2^28 pixels in two bytes", Rle8(1 << 12, 1 << 16, {0x00, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    testing::WriteFileBytes(film_ / "img2.bmp", c.File);
    const testing::ChildResult r = Convert({});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "vantelor-convert: " + (film_ / "img2.bmp") + ": Bitmap image is not valid\n");
    EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i1.pic"});
    EXPECT_EQ(fs::file_size(out_ / "i1.pic"), testing::PicLength(6, 4));
    // Without GNU time both peaks read 0 and only the message and the files are checked.
    EXPECT_LT(r.MaxRssKiB, baseline.MaxRssKiB + 16 * 1024) << "peak KiB, against " << baseline.MaxRssKiB;
  }
}

// Small files that claim big pictures: refused from the header when the chosen outputs cannot take the
// picture, and never read further than the header says; the peak stays near a run over good frames.
TEST_F(HostileFrameTest, SmallFilesClaimingHugePicturesCostNoMemory) {
  testing::WriteFileBytes(film_ / "img1.bmp", Good24());
  const testing::ChildResult baseline = Convert({});
  ASSERT_EQ(baseline.ExitCode, 0) << baseline.Err;

  BmpSpec rle4;
  rle4.BitCount = 4;
  rle4.Width = rle4.Height = 1 << 14;
  rle4.Palette.assign(16, PaletteEntry{});
  Bytes bomb = testing::EncodeRleBmp(rle4, Bytes((1 << 20) - 2, 0));
  bomb.push_back(0x00);
  bomb.push_back(0x01);
  struct Case {
    const char* Name;
    std::vector<std::string> Outputs;
  };
  // 16384 samples a row pass a PIC row; at 32 bits (mode mean brings 4 bits there) they pass a scan line.
  const Case refused[] = {{"to PIC", {"--pic", "--no-fits"}}, {"to FITS", {"--no-pic", "--fits", "16"}}};
  testing::WriteFileBytes(film_ / "img2.bmp", bomb);
  for (const Case& c : refused) {
    SCOPED_TRACE(c.Name);
    Reset();
    const testing::ChildResult r = Convert(c.Outputs);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "vantelor-convert: " + (film_ / "img2.bmp") + ": Range check error\n");
    EXPECT_EQ(testing::NamesIn(out_.Path()).size(), 1u);  // frame 1's file alone
    EXPECT_LT(r.MaxRssKiB, baseline.MaxRssKiB + 16 * 1024) << "peak KiB, against " << baseline.MaxRssKiB;
  }

  // A good frame followed by a hole: 1 GiB that no header asks for.
  Reset();
  const std::string sparse = film_ / "img2.bmp";
  testing::WriteFileBytes(sparse, Good24());
  ASSERT_EQ(::truncate(sparse.c_str(), off_t{1} << 30), 0);
  const testing::ChildResult r = Convert({});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(fs::file_size(out_ / "i2.pic"), testing::PicLength(6, 4));
  EXPECT_LT(r.MaxRssKiB, baseline.MaxRssKiB + 16 * 1024) << "peak KiB, against " << baseline.MaxRssKiB;
}

// One row at each width limit: the byte offsets of a scan line stop at 32767, a PIC row at 4097 samples.
TEST_F(HostileFrameTest, WidthLimitsOfTheWriters) {
  struct Case {
    int BitCount;
    int Width;
    bool ToPic;  // else to FITS
    bool Converts;
  };
  const Case cases[] = {
      {32, 8192, false, true}, {32, 8193, false, false}, {24, 10922, false, true},
      {24, 10923, false, false}, {24, 4097, true, true},   {24, 4098, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.BitCount) + " bits, " + std::to_string(c.Width) + (c.ToPic ? " to PIC" : " to FITS"));
    Reset();
    BmpSpec spec;
    spec.BitCount = c.BitCount;
    spec.Width = c.Width;
    spec.Height = 1;
    testing::WriteFileBytes(film_ / "img1.bmp", testing::EncodeBmp(spec, [](int x, int) { return x * 0x010203u; }));
    const testing::ChildResult r =
        Convert(c.ToPic ? std::vector<std::string>{"--pic", "--no-fits"} : std::vector<std::string>{"--no-pic", "--fits", "8"});
    if (!c.Converts) {
      EXPECT_EQ(r.ExitCode, 1);
      EXPECT_EQ(r.Err, "vantelor-convert: " + (film_ / "img1.bmp") + ": Range check error\n");
      EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());
      continue;
    }
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    if (c.ToPic) {
      EXPECT_EQ(fs::file_size(out_ / "i1.pic"), testing::PicLength(c.Width, 1));
    } else {
      const Bytes fits = testing::ReadFileBytes(out_ / "i1.fit");
      EXPECT_EQ(fits.size(), testing::FitsLength(c.Width, 1, 1));
      EXPECT_EQ(testing::FitsHeaderProblem(fits, c.Width, 1, 8), "");
    }
  }
}

}  // namespace
}  // namespace vantelor
