// An AVI file as the film: its frames through the run give the files of the BMP film of the same
// pixels; names, times, deep and YUV samples, and the refusals of the run.
#include "engine/avi_film_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "formats/frame_writers.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/utf8_path.h"
#include "tests/support/avi_bytes.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::AviSpec;
using testing::kFilmFileTime;

// The samples of a PIC file, low byte first, after its 290-byte header.
std::vector<long> AviPicSamples(const std::string& path) {
  const Bytes bytes = testing::ReadFileBytes(path);
  std::vector<long> samples;
  for (std::size_t i = 290; i + 1 < bytes.size(); i += 2) samples.push_back(bytes[i] | bytes[i + 1] << 8);
  return samples;
}

class AviFilmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.OutputFolder = out_.Str();
  }
  // The film, written as lune.avi with its last-write time at kFilmFileTime + 0.5 s.
  void UseFilm(const AviSpec& spec, const std::string& name = "lune.avi") {
    options_.FilmFolder = film_ / name;
    testing::WriteFileBytes(options_.FilmFolder, testing::EncodeAvi(spec));
    testing::SetLastWriteTimeUtf8(options_.FilmFolder, kFilmFileTime, 500'000'000);
  }
  RunOutcome RunFiles() {
    FileWriters files;
    return RunConversion(options_, frame_, host_, files);
  }

  testing::TempDir film_;
  testing::TempDir out_;
  ConversionOptions options_;
  FrameState frame_;
  testing::RecordingHost host_;
};

// A 24-bit AVI (bottom-up rows padded to 4 bytes, as a DIB) and the 24-bit BMP of the same pixels give
// the same data in every mode and depth.
TEST_F(AviFilmTest, Bgr24AviGivesTheBytesOfTheEqualBmpFilm) {
  const int w = 5, h = 3;
  const auto colour = [](int x, int y) {
    return Colour{static_cast<std::uint8_t>(x * 50 + y), static_cast<std::uint8_t>(200 - y * 60),
                  static_cast<std::uint8_t>((x * 77 + y * 13) % 256)};
  };
  const Bytes bmp = testing::EncodeBmp24(w, h, colour);
  AviSpec spec;
  spec.Width = w;
  spec.Height = h;
  spec.BitCount = 24;
  spec.Frames = {Bytes(bmp.begin() + 54, bmp.end())};  // the BMP's own rows: bottom-up, padded
  UseFilm(spec);
  const std::string aviFilm = options_.FilmFolder;
  testing::TempDir bmpFilm;
  testing::WriteFileBytes(bmpFilm / "img1.bmp", bmp);

  for (const int mode : {0, 1, 2}) {
    for (const int depth : {8, 16}) {
      testing::TempDir aviOut, bmpOut;
      options_.ColourMode = mode;
      options_.FitsOutput = true;
      options_.FitsDepth = depth;
      options_.FilmFolder = aviFilm;
      options_.OutputFolder = aviOut.Str();
      ASSERT_EQ(RunFiles(), RunOutcome::Completed) << host_.Status;
      options_.FilmFolder = bmpFilm.Str();
      options_.OutputFolder = bmpOut.Str();
      ASSERT_EQ(RunFiles(), RunOutcome::Completed);
      int compared = 0;
      for (const auto& entry : std::filesystem::directory_iterator(bmpOut.Path())) {
        const std::string name = Utf8FromPath(entry.path().filename());
        const std::size_t headerSize = name.ends_with(".pic") ? 290 : 2880;
        Bytes fromAvi = testing::ReadFileBytes(aviOut / name);
        Bytes fromBmp = testing::ReadFileBytes(bmpOut / name);
        ASSERT_GT(fromBmp.size(), headerSize) << name;
        fromAvi.erase(fromAvi.begin(), fromAvi.begin() + static_cast<std::ptrdiff_t>(std::min(headerSize, fromAvi.size())));
        fromBmp.erase(fromBmp.begin(), fromBmp.begin() + static_cast<std::ptrdiff_t>(headerSize));
        EXPECT_EQ(fromAvi, fromBmp) << name << " in mode " << mode << " at " << depth << " bits";
        ++compared;
      }
      EXPECT_EQ(compared, mode == 2 ? 6 : 2);
    }
  }
}

// YUY2: the Y plane in modes 0 (through the camera's levels) and 1; RGB by BT.601 in mode 2. Y16: the
// whole 16-bit values in PIC files, as a 16-bit SER gives.
TEST_F(AviFilmTest, YuvAndDeepFramesGiveTheirSamples) {
  AviSpec yuy2;
  yuy2.Width = 2;
  yuy2.Height = 1;
  yuy2.Compression = "YUY2";
  yuy2.BitCount = 16;
  yuy2.Frames = {{235, 128, 16, 128}};  // white, black; no chroma
  UseFilm(yuy2);
  options_.ColourMode = 1;
  ASSERT_EQ(RunFiles(), RunOutcome::Completed) << host_.Status;
  EXPECT_EQ(AviPicSamples(out_ / "i1.pic"), (std::vector<long>{235, 16}));
  testing::TempDir layers;
  options_.OutputFolder = layers.Str();
  options_.ColourMode = 2;
  ASSERT_EQ(RunFiles(), RunOutcome::Completed) << host_.Status;
  EXPECT_EQ(AviPicSamples(layers / "i_r1.pic"), (std::vector<long>{255, 0}));
  EXPECT_EQ(AviPicSamples(layers / "i_b1.pic"), (std::vector<long>{255, 0}));

  AviSpec y16;
  y16.Width = 3;
  y16.Height = 1;
  y16.Compression = "Y16 ";
  y16.BitCount = 16;
  y16.Frames = {{0x01, 0x00, 0xFF, 0xFF, 0x40, 0x9C}};  // 1, 65535, 40000
  UseFilm(y16, "deep.avi");
  testing::TempDir deep;
  options_.OutputFolder = deep.Str();
  options_.ColourMode = 1;
  ASSERT_EQ(RunFiles(), RunOutcome::Completed) << host_.Status;
  EXPECT_EQ(AviPicSamples(deep / "i1.pic"), (std::vector<long>{1, 65535, 40000}));
  EXPECT_EQ(host_.Statuses.at(host_.Statuses.size() - 2), "deep_0001 2001-03-04 21:05:12 UTC Format: 16 bits mono");
}

// A grey frame (Y800, Y16) is its samples as stored, with no picture beside them until one is asked
// for (the window's preview); that picture is the one a 24-bit frame of the same greys would have, and
// colour mode 0 takes its levels from the samples straight.
TEST_F(AviFilmTest, AGreyFrameIsItsSamplesAndItsPictureIsMadeOnlyWhenAsked) {
  AviSpec y800;
  y800.Width = 3;
  y800.Height = 2;
  y800.Compression = "Y800";
  y800.Frames = {{10, 200, 30, 40, 50, 255}};
  AviSpec y16 = y800;
  y16.Compression = "Y16 ";
  y16.BitCount = 16;
  y16.Frames = {{0x01, 0x0A, 0xFF, 0xC8, 0x00, 0x1E, 0x00, 0x28, 0x00, 0x32, 0xFF, 0xFF}};
  AviSpec bgr = y800;  // the same greys as a 24-bit frame, bottom-up rows padded to 4 bytes
  bgr.Compression = "";
  bgr.BitCount = 24;
  bgr.Frames = {{40, 40, 40, 50, 50, 50, 255, 255, 255, 0, 0, 0, 10, 10, 10, 200, 200, 200, 30, 30, 30, 0, 0, 0}};
  const std::vector<std::uint8_t> tops = {10, 200, 30, 40, 50, 255};  // the Y16 samples' top bytes
  UseFilm(bgr, "bgr.avi");
  const AviFilmSource bgrFilm(options_.FilmFolder);
  FrameState bgrFrame, bgrLevels;
  bgrFilm.LoadFrame(0, bgrFrame, kModeMean);
  bgrFilm.LoadFrame(0, bgrLevels, kModeMono);
  for (const AviSpec& spec : {y800, y16}) {
    UseFilm(spec, spec.BitCount == 16 ? "deep.avi" : "grey.avi");
    const AviFilmSource film(options_.FilmFolder);
    FrameState frame;
    film.LoadFrame(0, frame, kModeMean);
    EXPECT_TRUE(frame.PicturePending);
    EXPECT_TRUE(frame.CurrentFrame.Empty());
    if (spec.BitCount == 16) {
      EXPECT_EQ(frame.DeepSamples, (std::vector<std::uint16_t>{0x0A01, 0xC8FF, 0x1E00, 0x2800, 0x3200, 0xFFFF}));
    } else {
      EXPECT_EQ(frame.NarrowSamples, tops);
    }
    const Bitmap& picture = FramePicture(frame);
    for (int y = 0; y < 2; ++y) {
      const auto got = picture.ScanLine(y), want = bgrFrame.CurrentFrame.ScanLine(y);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << spec.Compression << " row " << y;
    }
    FrameState levels;
    film.LoadFrame(0, levels, kModeMono);
    EXPECT_FALSE(levels.PicturePending);
    for (int y = 0; y < 2; ++y) {
      const auto got = levels.CurrentFrame.ScanLine(y), want = bgrLevels.CurrentFrame.ScanLine(y);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << spec.Compression << " row " << y;
    }
  }
}

// Without a typed time, the file's last-write time is the end of the capture: frame k (from 0) at
// end - (count - k) x 40 ms here; a typed time and interval work as for any film.
TEST_F(AviFilmTest, FramesAreNamedByNumberAndTimedBackFromTheFileTime) {
  AviSpec spec;
  spec.Width = 2;
  spec.Height = 1;
  spec.Compression = "Y800";
  spec.MicroSecPerFrame = 250'000;
  for (int k = 0; k < 3; ++k) spec.Frames.push_back({static_cast<std::uint8_t>(k), 9});
  UseFilm(spec, "ma.lune.avi");
  const AviFilmSource source(options_.FilmFolder);
  EXPECT_EQ(source.FrameName(0), "ma_lune_0001");
  const UnixNanos end = kFilmFileTime * 1'000'000'000LL + 500'000'000;
  EXPECT_EQ(source.RecordedTime(0), end - 750'000'000);
  EXPECT_EQ(source.RecordedTime(2), end - 250'000'000);

  options_.KeepFrameName = true;
  testing::RecordingWriters writers;
  ASSERT_EQ(RunConversion(options_, frame_, host_, writers), RunOutcome::Completed);
  EXPECT_EQ(host_.Statuses, (std::vector<std::string>{"Il y a 3 images dans le film Format: 8 bits mono",
                                                      "ma_lune_0001 2001-03-04 21:05:11 UTC Format: 8 bits mono",
                                                      "ma_lune_0002 2001-03-04 21:05:12 UTC Format: 8 bits mono",
                                                      "ma_lune_0003 2001-03-04 21:05:12 UTC Format: 8 bits mono",
                                                      "Convertion terminée."}));
  ASSERT_EQ(writers.Calls.size(), 3u);
  EXPECT_EQ(writers.Calls[2].Path, out_.Str() + kPathSeparator + "ma_lune_0003");

  options_.ManualObsTime = true;
  options_.ManualDate = EncodeDateTime({2024, 12, 31, 0, 0, 0, 0});
  options_.ManualTime = EncodeDateTime({1899, 12, 30, 23, 59, 59, 0});
  options_.Interval = RationalSeconds{1, 2};
  testing::RecordingWriters typed;
  ASSERT_EQ(RunConversion(options_, frame_, host_, typed), RunOutcome::Completed);
  ASSERT_EQ(typed.Calls.size(), 3u);
  EXPECT_EQ(typed.Calls[1].TimeText, "23:59:59");
  EXPECT_EQ(typed.Calls[2].DateText + " " + typed.Calls[2].TimeText, "2025-01-01 00:00:00");
}

// A compressed film is refused by its codec before anything is written; so is a damaged one.
TEST_F(AviFilmTest, ACompressedOrDamagedFilmIsRefusedBeforeAnythingIsWritten) {
  AviSpec spec;
  spec.Compression = "MJPG";
  spec.BitCount = 24;
  spec.Frames = {{1, 2, 3}};
  UseFilm(spec);
  options_.FitsOutput = true;
  try {
    RunFiles();
    ADD_FAILURE() << "the run took a compressed film";
  } catch (const AviError& e) {
    EXPECT_STREQ(e.what(), "codec MJPG non pris en charge : seules les vidéos non compressées sont lues");
  }
  testing::WriteFileBytes(options_.FilmFolder, Bytes(40, 0));
  EXPECT_THROW(RunFiles(), AviError);
  EXPECT_TRUE(std::filesystem::is_empty(out_.Path()));
}

// Colour separation takes a colour AVI only: grey (Y800, a grey palette) is refused as a mono SER is.
TEST_F(AviFilmTest, ColourSeparationOfAGreyFilmIsRefused) {
  AviSpec spec;
  spec.Width = 2;
  spec.Height = 1;
  spec.BitCount = 8;
  for (std::uint32_t i = 0; i < 256; ++i) spec.Palette.push_back(i * 0x010101);
  spec.Frames = {{1, 2, 0, 0}};
  UseFilm(spec);
  options_.ColourMode = 2;
  testing::RecordingHost host;
  FileWriters files;
  EXPECT_EQ(RunConversion(options_, frame_, host, files), RunOutcome::Refused);
  EXPECT_EQ(host.Messages, std::vector<std::string>{
                               "Le film est en 8 bits mono : un film mono ou Bayer n'a pas de couches de couleur à séparer"});
  EXPECT_EQ(host.Statuses.front(), "Il y a 1 images dans le film Format: 8 bits mono");
  EXPECT_TRUE(std::filesystem::is_empty(out_.Path()));
}

}  // namespace
}  // namespace vantelor
