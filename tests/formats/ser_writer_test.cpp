/*
 * Tests that drive SerWriter through whole films and judge the result by what is left on disk. A
 * test appends frames through a callback that fills one row at a time, calls Finish, then compares
 * the file with bytes built independently by EncodeSer, or reads it back through SerFile or Siril.
 * The failure tests interrupt that path at different points and check that the target directory
 * holds no partial or stray file. Films start at one common stamp, and most take their pixels from
 * one formula, so expected values can be worked out by hand.
 */
#include "formats/ser_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/ser_file.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/output_files.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/siril_ser.h"
#include "tests/support/size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/posix_only.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::uint16_t>;

constexpr SerTicks kWriterT0 = 638'000'000'000'000'000;  // 2022-09-28 22:13:20 UTC
// Ticks last 100 ns, so kSerTicksPerSecond is 10,000,000 and stamp offsets in the tests are
// written in that unit.
constexpr SerTicks kHour = 3600 * kSerTicksPerSecond;

// Sample of pixel (x, y) of frame k in the test films: distinct across pixels, rows and frames.
std::uint8_t SampleOf(int k, int x, int y, int plane = 0) { return static_cast<std::uint8_t>(40 * k + 10 * y + 3 * x + plane); }

// GoogleTest builds a new fixture for each test, so dir_ is not shared between tests and the
// directory listings below can be compared exactly.
class SerWriterTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_ / "film.ser"; }

  // Appends frame k of the test film, mono or RGB, width x height.
  static void AppendTestFrame(SerWriter& writer, int k, int width, int height, SerTicks stamp) {
    writer.AppendFrame(width, height, stamp, [&](std::int32_t row, std::span<std::uint8_t> out) {
      // The plane count is derived from the row buffer the writer hands over, so the same helper
      // serves mono and RGB: a 2-pixel row of 6 bytes gives 3 planes, written side by side for
      // each pixel.
      const std::size_t planesHere = out.size() / static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) {
        for (std::size_t p = 0; p < planesHere; ++p) out[x * planesHere + p] = SampleOf(k, x, row, static_cast<int>(p));
      }
    });
  }

  testing::TempDir dir_;
};

TEST_F(SerWriterTest, WritesTheMonoFilmAsTheLayoutSays) {
  SerWriterSettings settings;
  settings.Observer = "Émile Durand";
  settings.Instrument = "QuickCam VC, caméra noir et blanc n° 2, monture équatoriale";
  settings.Telescope = "C8 Großfeld";
  settings.UtcMinusLocal = -2 * kHour;  // local time two hours ahead
  {
    SerWriter writer(Path(), settings);
    for (int k = 0; k < 3; ++k) AppendTestFrame(writer, k, 3, 2, kWriterT0 + k * 1'234'567);
    EXPECT_EQ(writer.FramesWritten(), 3);
    writer.Finish();
  }
  testing::SerSpec expected;
  expected.ColorId = 0;
  expected.Width = 3;
  expected.Height = 2;
  expected.Depth = 8;
  // Printable ASCII only, as the SER standard asks: the letters of the FITS cards, "?" for the rest.
  expected.Observer = "Emile Durand";
  expected.Instrument = "QuickCam VC, camera noir et blanc n? 2, mo";
  expected.Telescope = "C8 Grossfeld";
  // Local time is UTC minus UtcMinusLocal, so an offset of -2 h puts the local header time two
  // hours after the UTC one. The trailer stamps stay in UTC.
  expected.DateTime = kWriterT0 + 2 * kHour;
  expected.DateTimeUtc = kWriterT0;
  for (int k = 0; k < 3; ++k) {
    Samples frame;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) frame.push_back(SampleOf(k, x, y));
    }
    expected.Frames.push_back(frame);
    expected.Trailer.push_back(kWriterT0 + k * 1'234'567);
  }
  EXPECT_EQ(testing::ReadFileBytes(Path()), testing::EncodeSer(expected));
  // Finding film.ser alone also shows that Finish leaves no working file beside it.
  EXPECT_EQ(testing::NamesIn(dir_.Path()), (std::vector<std::string>{"film.ser"}));

  // And our reader takes it back.
  SerFile file(Path());
  ASSERT_EQ(file.FrameCount(), 3);
  ASSERT_TRUE(file.HasTrailer());
  SerFrame frame;
  for (int k = 0; k < 3; ++k) {
    file.ReadFrame(k, frame);
    // Row 1, column 2 is the last pixel of a 3 x 2 frame, so a wrong row stride or frame offset
    // shows here; frame 2 gives 80 + 10 + 6 = 96.
    EXPECT_EQ(frame.Row8(1)[2], SampleOf(k, 2, 1));
    EXPECT_EQ(file.FrameStamp(k), kWriterT0 + k * 1'234'567);
  }
}

TEST_F(SerWriterTest, WritesRgbFramesWithTheirPlanesInterleaved) {
  SerWriterSettings settings;
  settings.Colour = SerColour::Rgb;
  {
    SerWriter writer(Path(), settings);
    const Bytes red = {1, 2}, green = {3, 4}, blue = {5, 6};
    writer.AppendFrame(2, 1, kWriterT0, [&](std::int32_t, std::span<std::uint8_t> out) { InterleaveLayers(red, green, blue, out); });
    writer.Finish();
  }
  testing::SerSpec expected;
  expected.ColorId = 100;
  expected.Width = 2;
  expected.Height = 1;
  expected.DateTime = kWriterT0;
  expected.DateTimeUtc = kWriterT0;
  // Pixel 0 takes the first byte of each layer (1, 3, 5) and pixel 1 the second (2, 4, 6).
  expected.Frames = {{1, 3, 5, 2, 4, 6}};
  expected.Trailer = {kWriterT0};
  EXPECT_EQ(testing::ReadFileBytes(Path()), testing::EncodeSer(expected));

  // Two pixels in three layers need 6 bytes, so an output of 5 must be refused.
  Bytes out(5);
  EXPECT_THROW(InterleaveLayers(Bytes{1, 2}, Bytes{3, 4}, Bytes{5, 6}, out), RangeError);
}

// A frame of another size stops the film: no SER file, an earlier one left as it was, no temporary.
TEST_F(SerWriterTest, AFrameOfAnotherSizeIsRefusedAndLeavesNoFile) {
  testing::WriteFileBytes(Path(), {7, 7, 7});
  try {
    SerWriter writer(Path(), {});
    AppendTestFrame(writer, 0, 3, 2, kWriterT0);
    AppendTestFrame(writer, 1, 3, 2, kWriterT0);
    // 2 x 3 holds the same 6 bytes as 3 x 2, so comparing byte counts would miss the change; width
    // and height must be compared themselves.
    AppendTestFrame(writer, 2, 2, 3, kWriterT0);
    writer.Finish();
    ADD_FAILURE() << "the film was written";
  } catch (const SerError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Les images du film n'ont pas toutes la même taille (3 x 2, puis 2 x 3) : un fichier SER ne peut pas les réunir");
  }
  EXPECT_EQ(testing::ReadFileBytes(Path()), (Bytes{7, 7, 7}));
  EXPECT_EQ(testing::NamesIn(dir_.Path()), (std::vector<std::string>{"film.ser"}));
}

// Covers two ways to end without a film: the writer is destroyed before Finish, or Finish is
// called with no frame appended. The directory is listed after each scope closes, once the
// destructor has run.
TEST_F(SerWriterTest, UnfinishedOrEmptyFilmsLeaveNoFile) {
  {
    SerWriter writer(Path(), {});
    AppendTestFrame(writer, 0, 3, 2, kWriterT0);
  }
  EXPECT_TRUE(testing::NamesIn(dir_.Path()).empty());
  {
    SerWriter writer(Path(), {});
    try {
      writer.Finish();
      ADD_FAILURE() << "an empty film was written";
    } catch (const SerError& e) {
      EXPECT_EQ(std::string(e.what()), "Aucune image à écrire dans le fichier SER");
    }
  }
  EXPECT_TRUE(testing::NamesIn(dir_.Path()).empty());
}

TEST_F(SerWriterTest, RefusesSizesNoSerFileHolds) {
  struct Case {
    std::int32_t Width, Height;
    SerColour Colour;
    const char* Message;
  };
  // The RGB case has three bytes per pixel, so one frame would take 65536 * 8192 * 3 =
  // 1,610,612,736 bytes.
  const Case cases[] = {
      {0, 2, SerColour::Mono, "Une image de 0 x 2 pixels ne peut pas aller dans un fichier SER"},
      {70000, 1, SerColour::Mono, "Une image de 70000 x 1 pixels ne peut pas aller dans un fichier SER"},
      {65536, 8192, SerColour::Rgb, "Une image de 65536 x 8192 pixels ne peut pas aller dans un fichier SER"},
  };
  for (const Case& c : cases) {
    SerWriterSettings settings;
    settings.Colour = c.Colour;
    SerWriter writer(Path(), settings);
    try {
      writer.AppendFrame(c.Width, c.Height, kWriterT0, [](std::int32_t, std::span<std::uint8_t>) {});
      ADD_FAILURE() << c.Message;
    } catch (const SerError& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
  // Unlike the sizes above, which are known only when a frame arrives, this colour is refused by
  // the constructor.
  SerWriterSettings bayer;
  bayer.Colour = SerColour::BayerRggb;
  EXPECT_THROW(SerWriter(Path(), bayer), SerError);
  EXPECT_TRUE(testing::NamesIn(dir_.Path()).empty());
}

TEST_F(SerWriterTest, AFullDiskLeavesNoFile) {
  VANTELOR_POSIX_ONLY("a file-size limit stands in for a full disk");
  // The limit falls within the third frame.
  const std::string error = testing::ErrorUnderFileSizeLimit(178 + 2 * 6 + 3, [&] {
    // The limit is 193 bytes: the 178-byte header, two frames of 6 bytes, and 3 bytes of the next.
    // Five frames need 208 bytes before any trailer, so the film cannot fit, and Finish stays
    // inside the lambda because buffered data may reach the disk only there.
    SerWriter writer(Path(), {});
    for (int k = 0; k < 5; ++k) AppendTestFrame(writer, k, 3, 2, kWriterT0);
    writer.Finish();
  });
  EXPECT_EQ(error, "Disk full");
  EXPECT_TRUE(testing::NamesIn(dir_.Path()).empty());
}

// Memory does not grow with the film: writing 2000 frames needs no larger block than writing 10, and
// none beyond the fixed buffer; every stamp comes back in its place across the spilled blocks.
TEST_F(SerWriterTest, LongFilmsAtFlatMemory) {
  constexpr int kWidth = 64, kHeight = 48;
  auto writeFilm = [&](const std::string& path, int frames) {
    SerWriter writer(path, {});
    // The product is computed in int: at k = 1999 it is 799,600,000, and it would overflow past k
    // = 5368.
    for (int k = 0; k < frames; ++k) AppendTestFrame(writer, k, kWidth, kHeight, kWriterT0 + k * 400'000);
    writer.Finish();
  };
  const std::size_t shortFilm = testing::LargestAllocationDuring([&] { writeFilm(dir_ / "short.ser", 10); });
  // The long film carries 2000 * 64 * 48 = 6,144,000 bytes of samples, so holding them in one
  // block would far exceed the 64 KiB bound below.
  const std::size_t longFilm = testing::LargestAllocationDuring([&] { writeFilm(Path(), 2000); });
  EXPECT_EQ(longFilm, shortFilm);
  EXPECT_LE(longFilm, 64u * 1024u);

  SerFile file(Path());
  ASSERT_EQ(file.FrameCount(), 2000);
  ASSERT_TRUE(file.HasTrailer());
  SerFrame frame;
  // This first read lets the frame's storage reach its size before measuring starts, so the loop
  // can be held to zero allocations.
  file.ReadFrame(0, frame);
  const std::size_t reading = testing::LargestAllocationDuring([&] {
    for (int k = 0; k < 2000; ++k) {
      ASSERT_EQ(file.FrameStamp(k), kWriterT0 + k * 400'000) << k;
      file.ReadFrame(k, frame);
      // Samples wrap modulo 256: the last frame expects 79960 + 470 + 189 = 80619, stored as 235.
      // Pixel values repeat every 32 frames, so the stamp check is what tells such frames apart. A
      // failed ASSERT leaves only the lambda, not the test.
      ASSERT_EQ(frame.Row8(kHeight - 1)[kWidth - 1], SampleOf(k, kWidth - 1, kHeight - 1)) << k;
    }
  });
  EXPECT_EQ(reading, 0u);
}

// Siril 1.0.6 reads our files: the samples of the first frame (its FITS rows bottom first) and the
// stamp of every frame as DATE-OBS.
class SerWriterSirilTest : public SerWriterTest {
 protected:
  // Skipping in SetUp keeps the test body from running, so a machine without Siril reports a skip
  // rather than a failure.
  void SetUp() override {
    VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
    if (const std::string missing = testing::SirilMissing(); !missing.empty()) GTEST_SKIP() << missing;
  }
};

TEST_F(SerWriterSirilTest, ReadsTheMonoFilm) {
  {
    SerWriter writer(Path(), {});
    for (int k = 0; k < 3; ++k) AppendTestFrame(writer, k, 4, 2, kWriterT0 + k * 12'345'670);
    writer.Finish();
  }
  const auto first = testing::SirilFirstFrame(Path());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Planes, 1);
  EXPECT_EQ(first->Width, 4);
  EXPECT_EQ(first->Height, 2);
  EXPECT_EQ(first->Samples, (std::vector<int>{10, 13, 16, 19, 0, 3, 6, 9}));
  // A step of 12,345,670 ticks is 1.234567 s, a whole number of microseconds, so the six decimals
  // are exact: frame 2 falls 2.469134 s after the start.
  EXPECT_EQ(testing::SirilFrameDates(Path(), 3),
            (std::vector<std::string>{"2022-09-28T22:13:20", "2022-09-28T22:13:21.234567", "2022-09-28T22:13:22.469134"}));
}

TEST_F(SerWriterSirilTest, ReadsTheRgbFilm) {
  SerWriterSettings settings;
  settings.Colour = SerColour::Rgb;
  {
    SerWriter writer(Path(), settings);
    for (int k = 0; k < 2; ++k) AppendTestFrame(writer, k, 2, 2, kWriterT0 + 5'000'000);
    writer.Finish();
  }
  const auto first = testing::SirilFirstFrame(Path());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Planes, 3);
  EXPECT_EQ(first->Width, 2);
  EXPECT_EQ(first->Height, 2);
  // Red, green, blue planes, each bottom row first.
  EXPECT_EQ(first->Samples, (std::vector<int>{10, 13, 0, 3, 11, 14, 1, 4, 12, 15, 2, 5}));
  EXPECT_EQ(first->DateObs, "2022-09-28T22:13:20.500000");
}

}  // namespace
}  // namespace vantelor
