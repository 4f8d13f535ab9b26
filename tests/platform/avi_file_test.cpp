#include "platform/avi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/avi_bytes.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/ffmpeg_avi.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::AviSpec;
using testing::EncodeAvi;

// One frame as the reader gives it, in buffers kept from frame to frame.
struct AviRead {
  Bitmap Picture;
  SerFrame Samples;
  Bytes Buffer;

  void Read(const AviFile& file, std::int32_t k, bool yuvAsColour) {
    file.ReadFrame(k, Picture, Samples, Buffer, yuvAsColour);
  }
  // Rows top first: 16-bit samples low byte first, red, green, blue for a colour frame, else one grey
  // plane (the picture's grey, which must have red = green = blue).
  Bytes Values() const {
    Bytes out;
    for (std::int32_t y = 0; y < Samples.Height(); ++y) {
      if (Samples.IsWide()) {
        for (const std::uint16_t s : Samples.Row16(y)) {
          out.push_back(static_cast<std::uint8_t>(s & 0xFF));
          out.push_back(static_cast<std::uint8_t>(s >> 8));
        }
        continue;
      }
      const auto line = Picture.ScanLine(y);
      for (std::int32_t x = 0; x < Picture.Width(); ++x) {
        const std::uint8_t* p = line.data() + 3 * x;
        if (Samples.Planes() == 3) {
          out.insert(out.end(), {p[2], p[1], p[0]});
        } else {
          EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "a grey frame in colour at " << x << ", " << y;
          out.push_back(p[0]);
        }
      }
    }
    return out;
  }
  int First() const { return Picture.ScanLine(0)[0]; }
};

// Every frame's values (see AviRead::Values), frame after frame.
Bytes AllSamples(const AviFile& file, bool yuvAsColour) {
  Bytes out;
  AviRead frame;
  for (std::int32_t k = 0; k < file.FrameCount(); ++k) {
    frame.Read(file, k, yuvAsColour);
    const Bytes values = frame.Values();
    out.insert(out.end(), values.begin(), values.end());
  }
  return out;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
  int largest = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// A film that ffmpeg writes, damaged by `patch` when given; we must read what ffmpeg reads from it.
struct FfmpegCase {
  const char* Name;
  const char* PixelFormat;
  const char* Extra;
  int Width;
  int Height;
  bool YuvAsColour;
  const char* Reference;  // the pixel format ffmpeg gives our samples in
  const char* Options;    // how ffmpeg makes them (see kLuma, kBt601)
  int Tolerance;
  void (*Patch)(Bytes&);
};

// ffmpeg writes BI_RGB rows top row first (a negative biHeight): a positive one makes them bottom-up.
void MakeBottomUp(Bytes& avi) {
  const std::size_t strf = testing::FindCode(avi, "strf") + 8;
  const auto height = static_cast<std::int32_t>(testing::GetLe32(avi, strf + 8));
  testing::PutLe32(avi, strf + 8, static_cast<std::uint32_t>(height < 0 ? -height : height));
}

// The palette of a pal8 film made grey: entry i is (i, i, i).
void MakeGreyPalette(Bytes& avi) {
  const std::size_t strf = testing::FindCode(avi, "strf") + 8;
  const std::size_t entries = (testing::GetLe32(avi, strf - 4) - 40) / 4;
  for (std::size_t i = 0; i < entries; ++i) testing::PutLe32(avi, strf + 40 + 4 * i, static_cast<std::uint32_t>(i * 0x010101));
}

// ffmpeg's grey from YUV stretches limited-range luma to full range (16 to 0, 235 to 255); the Y plane as
// it is stored, which we give, is its extractplanes filter's.
constexpr const char* kLuma = "-vf extractplanes=y";
// ffmpeg's default YUV to RGB is a fast path up to 3 levels from BT.601; its accurate one, with chroma
// from the nearest sample as ours, is exact BT.601 within rounding.
constexpr const char* kBt601 = "-sws_flags neighbor+accurate_rnd+full_chroma_int";

const FfmpegCase kFfmpegCases[] = {
    {"Y800", "gray", "-vtag Y800", 33, 17, false, "gray", "", 0, nullptr},
    {"Y8", "gray", "-vtag 'Y8  '", 32, 8, false, "gray", "", 0, nullptr},
    {"GREY", "gray", "-vtag GREY", 7, 5, false, "gray", "", 0, nullptr},
    {"Bgr24TopDown", "bgr24", "", 33, 17, false, "rgb24", "", 0, nullptr},
    {"Bgr24BottomUp", "bgr24", "", 33, 17, false, "rgb24", "", 0, MakeBottomUp},
    {"Bgr24Even", "bgr24", "", 32, 9, false, "rgb24", "", 0, MakeBottomUp},
    {"Bgra32", "bgra", "", 33, 17, false, "rgb24", "", 0, MakeBottomUp},
    {"Rgb555", "rgb555le", "", 33, 17, false, "rgb24", "", 0, nullptr},
    {"Rgb555BottomUp", "rgb555le", "", 33, 17, false, "rgb24", "", 0, MakeBottomUp},
    {"Palette8", "pal8", "", 33, 17, false, "rgb24", "", 0, nullptr},
    {"Palette8BottomUp", "pal8", "", 33, 17, false, "rgb24", "", 0, MakeBottomUp},
    // ffmpeg's grey from a palette goes through its RGB to luma, a level off at places: its RGB is
    // grey itself, and our one plane must be it.
    {"GreyPalette8", "pal8", "", 33, 17, false, "rgb24", "", 0, MakeGreyPalette},
    {"Yuy2Luma", "yuyv422", "", 33, 17, false, "gray", kLuma, 0, nullptr},
    {"Yuy2Rgb", "yuyv422", "", 34, 17, true, "rgb24", kBt601, 1, nullptr},
    {"UyvyLuma", "uyvy422", "", 32, 16, false, "gray", kLuma, 0, nullptr},
    {"UyvyRgb", "uyvy422", "", 32, 16, true, "rgb24", kBt601, 1, nullptr},
    {"I420Luma", "yuv420p", "", 33, 17, false, "gray", kLuma, 0, nullptr},
    {"I420Rgb", "yuv420p", "", 32, 16, true, "rgb24", kBt601, 1, nullptr},
    {"Yv12Luma", "yuv420p", "-vtag YV12", 33, 17, false, "gray", kLuma, 0, nullptr},
    {"Yv12Rgb", "yuv420p", "-vtag YV12", 32, 16, true, "rgb24", kBt601, 1, nullptr},
};

void PrintTo(const FfmpegCase& c, std::ostream* out) { *out << c.Name; }

class AviFfmpegTest : public ::testing::TestWithParam<FfmpegCase> {};

TEST_P(AviFfmpegTest, GivesTheSamplesFfmpegGives) {
  if (const std::string missing = testing::FfmpegMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const FfmpegCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir / "film.avi";
  ASSERT_TRUE(testing::FfmpegWriteAvi(path, c.PixelFormat, c.Width, c.Height, 3, c.Extra));
  if (c.Patch != nullptr) {
    Bytes avi = testing::ReadFileBytes(path);
    c.Patch(avi);
    testing::WriteFileBytes(path, avi);
  }
  Bytes reference = testing::FfmpegSamples(path, c.Reference, c.Options);
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(3 * c.Width * c.Height * (c.Reference[0] == 'r' ? 3 : 1)));
  const AviFile file(path);
  ASSERT_EQ(file.FrameCount(), 3);
  const Bytes ours = AllSamples(file, c.YuvAsColour);
  if (ours.size() * 3 == reference.size()) {  // one grey plane against grey RGB
    Bytes grey;
    for (std::size_t i = 0; i < reference.size(); i += 3) {
      ASSERT_TRUE(reference[i] == reference[i + 1] && reference[i] == reference[i + 2]) << "ffmpeg gives colour at " << i;
      grey.push_back(reference[i]);
    }
    reference = grey;
  }
  ASSERT_EQ(ours.size(), reference.size());
  if (c.Tolerance == 0) {
    EXPECT_EQ(ours, reference);
  } else {
    EXPECT_LE(LargestDifference(ours, reference), c.Tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, AviFfmpegTest, ::testing::ValuesIn(kFfmpegCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ffmpeg writes 16-bit grey only as a BI_RGB file it cannot read back; with its code made "Y16 " (and
// its rows top first, as for every FourCC) it holds the samples ffmpeg gives for the pattern in gray16le.
TEST(AviFileTest, Y16GivesTheSixteenBitSamples) {
  if (const std::string missing = testing::FfmpegMissing(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir dir;
  const std::string path = dir / "film.avi";
  ASSERT_TRUE(testing::FfmpegWriteAvi(path, "gray16le", 33, 17, 2, "-strict -1"));
  Bytes avi = testing::ReadFileBytes(path);
  const std::size_t strf = testing::FindCode(avi, "strf") + 8;
  testing::PutLe32(avi, strf + 8, 17);
  testing::PutLe32(avi, strf + 16, testing::GetLe32({'Y', '1', '6', ' '}, 0));
  testing::WriteFileBytes(path, avi);
  const AviFile file(path);
  AviRead frame;
  frame.Read(file, 0, true);
  EXPECT_TRUE(frame.Samples.IsWide());
  EXPECT_EQ(frame.Samples.Depth(), 16);
  EXPECT_EQ(frame.Samples.Planes(), 1);
  EXPECT_EQ(frame.Picture.ScanLine(0)[0], frame.Samples.Row16(0)[0] >> 8);
  EXPECT_EQ(AllSamples(file, false), testing::FfmpegPattern("gray16le", 33, 17, 2));
}

// Frames of a 3 x 2 Y800 film whose samples tell the frame: frame k holds k*10 + position.
std::vector<Bytes> NumberedFrames(int count) {
  std::vector<Bytes> frames;
  for (int k = 0; k < count; ++k) {
    Bytes frame(6);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(k * 10 + static_cast<int>(i));
    frames.push_back(frame);
  }
  return frames;
}

AviSpec GreyFilm(int frames, AviSpec::Index index = AviSpec::Index::FromMovi) {
  AviSpec spec;
  spec.Width = 3;
  spec.Height = 2;
  spec.Compression = "Y800";
  spec.Frames = NumberedFrames(frames);
  spec.Idx1 = index;
  return spec;
}

std::string WriteAvi(const testing::TempDir& dir, const Bytes& bytes, const std::string& name = "film.avi") {
  const std::string path = dir / name;
  testing::WriteFileBytes(path, bytes);
  return path;
}

// The first sample of each frame: k*10 for the film's frame k.
std::vector<int> FirstSamples(const AviFile& file) {
  std::vector<int> firsts;
  AviRead frame;
  for (std::int32_t k = 0; k < file.FrameCount(); ++k) {
    frame.Read(file, k, false);
    firsts.push_back(frame.First());
  }
  return firsts;
}

// Where the frames are found: idx1 counting from movi or from the file's start, an index that lies
// (rebuilt by the walk) or none.
TEST(AviFileTest, FindsTheFramesFromEitherIdx1BaseOrWithoutAnIndex) {
  testing::TempDir dir;
  for (const AviSpec::Index index : {AviSpec::Index::FromMovi, AviSpec::Index::FromFileStart, AviSpec::Index::None}) {
    const AviFile file(WriteAvi(dir, EncodeAvi(GreyFilm(4, index))));
    EXPECT_EQ(FirstSamples(file), (std::vector<int>{0, 10, 20, 30})) << static_cast<int>(index);
  }
}

TEST(AviFileTest, ABrokenIndexIsRebuiltByWalkingMovi) {
  testing::TempDir dir;
  struct Damage {
    const char* Name;
    void (*Apply)(Bytes&, std::size_t idx1);
  };
  const Damage damages[] = {
      {"entry past the end", [](Bytes& b, std::size_t idx1) { testing::PutLe32(b, idx1 + 8 + 16 + 8, 0x7FFFFFF0); }},
      {"entries looping back", [](Bytes& b, std::size_t idx1) {
         testing::PutLe32(b, idx1 + 8 + 32 + 8, testing::GetLe32(b, idx1 + 8 + 8));
       }},
      {"entries out of order", [](Bytes& b, std::size_t idx1) {
         const std::uint32_t second = testing::GetLe32(b, idx1 + 8 + 16 + 8);
         testing::PutLe32(b, idx1 + 8 + 16 + 8, testing::GetLe32(b, idx1 + 8 + 32 + 8));
         testing::PutLe32(b, idx1 + 8 + 32 + 8, second);
       }},
      {"first entry pointing nowhere", [](Bytes& b, std::size_t idx1) { testing::PutLe32(b, idx1 + 8 + 8, 3); }},
      {"size overflowing", [](Bytes& b, std::size_t idx1) { testing::PutLe32(b, idx1 + 8 + 12 + 16, 0xFFFFFFFF); }},
  };
  for (const Damage& damage : damages) {
    Bytes avi = EncodeAvi(GreyFilm(4));
    damage.Apply(avi, testing::FindCode(avi, "idx1"));
    const AviFile file(WriteAvi(dir, avi));
    EXPECT_EQ(FirstSamples(file), (std::vector<int>{0, 10, 20, 30})) << damage.Name;
  }
}

// OpenDML: the frames of every RIFF (AVI, then AVIX) from the ix00 chunks that the super index names;
// the idx1 of the first RIFF alone would miss the others. A super index that lies, or one missing the
// last part (a capture stopped before it was written), leaves the walk to find them all.
TEST(AviFileTest, OpenDmlFramesComeFromEveryRiff) {
  testing::TempDir dir;
  AviSpec spec = GreyFilm(7);
  spec.OpenDmlRiffStarts = {0, 3, 5};
  const Bytes good = EncodeAvi(spec);
  EXPECT_EQ(FirstSamples(AviFile(WriteAvi(dir, good))), (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));
  // The index is what is read: a chunk header that would stop the walk in the second RIFF changes nothing.
  Bytes noWalk = good;
  noWalk[testing::FindCode(good, "AVIX") + 16] = 0;
  EXPECT_EQ(FirstSamples(AviFile(WriteAvi(dir, noWalk))), (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));
  const std::size_t super = testing::FindCode(good, "indx") + 8 + 24;
  const struct {
    const char* Name;
    std::size_t At;
    std::uint32_t Value;
  } damages[] = {
      {"ix chunk past the end", super + 16, 0x7FFFFF00},
      {"ix chunks looping", super + 32, testing::GetLe32(good, super)},
      {"last part not indexed", super - 24 + 4, 2},
      {"entry count overflowing", testing::FindCode(good, "ix00") + 12, 0x40000000},
  };
  for (const auto& damage : damages) {
    Bytes avi = good;
    testing::PutLe32(avi, damage.At, damage.Value);
    EXPECT_EQ(FirstSamples(AviFile(WriteAvi(dir, avi))), (std::vector<int>{0, 10, 20, 30, 40, 50, 60})) << damage.Name;
  }
}

// A capture cut in the middle of a frame: the whole frames before it, then the error of a broken BMP.
TEST(AviFileTest, AFileCutInAFrameGivesTheWholeFramesThenABrokenFrame) {
  testing::TempDir dir;
  Bytes avi = EncodeAvi(GreyFilm(4));
  avi.resize(testing::FindCode(avi, "idx1") - 3);  // into frame 3's samples
  const AviFile file(WriteAvi(dir, avi));
  ASSERT_EQ(file.FrameCount(), 4);
  AviRead frame;
  for (std::int32_t k = 0; k < 3; ++k) {
    frame.Read(file, k, false);
    EXPECT_EQ(frame.Values().back(), k * 10 + 5);
  }
  try {
    frame.Read(file, 3, false);
    FAIL() << "the cut frame was read";
  } catch (const BitmapError& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
}

// A chunk shorter than a frame is a broken frame, not a short read past it.
TEST(AviFileTest, AShortChunkIsABrokenFrame) {
  testing::TempDir dir;
  AviSpec spec = GreyFilm(2);
  spec.Frames[1].resize(5);
  const AviFile file(WriteAvi(dir, EncodeAvi(spec)));
  AviRead frame;
  frame.Read(file, 0, false);
  EXPECT_THROW(frame.Read(file, 1, false), BitmapError);
}

// BI_RGB rows as a DIB pads them (to 4 bytes) and as some writers pack them: both read the same.
TEST(AviFileTest, Bgr24RowsPaddedOrPackedGiveTheSamePicture) {
  testing::TempDir dir;
  const Bytes packed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2, bottom row first
  const Bytes padded = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  for (const Bytes& stored : {packed, padded}) {
    AviSpec spec;
    spec.BitCount = 24;
    spec.Frames = {stored};
    const AviFile file(WriteAvi(dir, EncodeAvi(spec)));
    EXPECT_EQ(AllSamples(file, false), (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
  }
}

// Compressed codecs are refused by name; so are bit counts a code does not come in.
TEST(AviFileTest, ACompressedCodecIsRefusedByName) {
  testing::TempDir dir;
  const struct {
    const char* Compression;
    std::uint16_t Bits;
    const char* Message;
  } cases[] = {
      {"MJPG", 24, "codec MJPG non pris en charge : seules les vidéos non compressées sont lues"},
      {"H264", 24, "codec H264 non pris en charge : seules les vidéos non compressées sont lues"},
      {"Y800", 16, "codec Y800 16 bits non pris en charge : seules les vidéos non compressées sont lues"},
      {"", 4, "codec BI_RGB 4 bits non pris en charge : seules les vidéos non compressées sont lues"},
  };
  for (const auto& c : cases) {
    AviSpec spec = GreyFilm(1);
    spec.Compression = c.Compression;
    spec.BitCount = c.Bits;
    try {
      AviFile file(WriteAvi(dir, EncodeAvi(spec)));
      ADD_FAILURE() << c.Compression << " was taken";
    } catch (const AviError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

// Headers that lie are refused when the file is opened, each with its reason.
TEST(AviFileTest, DamagedHeadersAreRefusedWhenOpened) {
  testing::TempDir dir;
  const Bytes good = EncodeAvi(GreyFilm(2));
  const std::size_t strf = testing::FindCode(good, "strf") + 8;
  const struct {
    const char* Name;
    std::size_t At;
    std::uint32_t Value;
    const char* Message;
  } cases[] = {
      {"not RIFF", 0, 0x46464952 + 1, "Fichier AVI non valide : ce n'est pas un fichier RIFF AVI"},
      {"hdrl past its RIFF", 16, 0x7FFFFFF0, "Fichier AVI non valide : liste hdrl hors du fichier"},
      {"hdrl shorter than its type", 16, 3, "Fichier AVI non valide : liste hdrl absente"},
      {"avih past hdrl", testing::FindCode(good, "avih") + 4, 0xFFFFFFF0,
       "Fichier AVI non valide : bloc avih hors de la liste hdrl"},
      {"zero width", strf + 4, 0, "Fichier AVI non valide : taille d'image 0 x 2 hors de 1 à 65536"},
      {"huge height", strf + 8, 70000, "Fichier AVI non valide : taille d'image 3 x 70000 hors de 1 à 65536"},
      {"short strf", strf - 4, 20, "Fichier AVI non valide : en-tête strf incomplet"},
      {"no video stream", testing::FindCode(good, "vids"), 0x73647561, "Fichier AVI non valide : aucun flux vidéo"},
  };
  for (const auto& c : cases) {
    Bytes avi = good;
    testing::PutLe32(avi, c.At, c.Value);
    try {
      AviFile file(WriteAvi(dir, avi));
      ADD_FAILURE() << c.Name << " was taken";
    } catch (const AviError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
  }
  AviSpec huge = GreyFilm(1);
  huge.Compression.clear();
  huge.BitCount = 32;
  huge.Width = 65536;
  huge.Height = -65536;
  try {
    AviFile file(WriteAvi(dir, EncodeAvi(huge)));
    ADD_FAILURE() << "a frame of 16 GiB was taken";
  } catch (const AviError& e) {
    EXPECT_STREQ(e.what(), "Fichier AVI non valide : image de plus de 1 Gio");
  }
  EXPECT_THROW(AviFile(WriteAvi(dir, EncodeAvi(GreyFilm(0)))), AviError);
  EXPECT_THROW(AviFile(WriteAvi(dir, Bytes(good.begin(), good.begin() + 40))), AviError);
  EXPECT_THROW(AviFile(dir / "absent.avi"), AviError);
}

// Frame k starts (count - k) frame periods before the end of the capture: dwMicroSecPerFrame, else
// the stream's rate.
TEST(AviFileTest, FramePeriodFromTheMainHeaderElseTheStreamRate) {
  testing::TempDir dir;
  AviSpec spec = GreyFilm(3);
  spec.MicroSecPerFrame = 40000;
  EXPECT_EQ(AviFile(WriteAvi(dir, EncodeAvi(spec))).NanosecondsBeforeEnd(0), 120'000'000);
  spec.MicroSecPerFrame = 0;
  spec.Scale = 1001;
  spec.Rate = 30000;
  const AviFile byRate(WriteAvi(dir, EncodeAvi(spec)));
  EXPECT_EQ(byRate.NanosecondsBeforeEnd(0), 100'100'000);
  EXPECT_EQ(byRate.NanosecondsBeforeEnd(2), 33'366'667);
  spec.Rate = 0;
  EXPECT_EQ(AviFile(WriteAvi(dir, EncodeAvi(spec))).NanosecondsBeforeEnd(0), 0);
  // 3 periods of 2^32 - 1 seconds would pass any 64-bit count of nanoseconds.
  spec.Scale = 0xFFFFFFFF;
  spec.Rate = 1;
  EXPECT_EQ(AviFile(WriteAvi(dir, EncodeAvi(spec))).NanosecondsBeforeEnd(0), std::int64_t{1} << 61);
}

// The fuzz target's kept inputs (its seeds and any crash it once found) open and read whole, or are
// refused with an AviError (a frame with the BMP's error), in the ordinary and the sanitizer builds.
TEST(AviFuzzRegressionTest, KeptInputsReadOrAreRefused) {
  const std::filesystem::path folder = std::filesystem::path(VANTELOR_SOURCE_DIR) / "tests" / "fuzz_regressions" / "avi";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    auto readWhole = [&] {
      const AviFile file(entry.path().string());
      AllSamples(file, true);
      AllSamples(file, false);
    };
    if (name.rfind("seed_", 0) == 0) {
      ++seeds;
      EXPECT_NO_THROW(readWhole()) << name;
    } else {
      try {
        readWhole();
      } catch (const AviError&) {
      } catch (const BitmapError&) {
      }
    }
  }
  EXPECT_GE(seeds, 6);
}

}  // namespace
}  // namespace vantelor
