// The batch command with an AVI file as its film: what it prints and writes, a compressed or damaged
// file refused before anything is written, a capture cut in a frame, and the store keeping the film.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/avi_bytes.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/file_times.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::AviSpec;
using testing::ChildResult;

// A 3 x 2 Y800 film at 10 frames a second, frame k's samples k*10 + position.
AviSpec GreyAvi(int frames) {
  AviSpec spec;
  spec.Width = 3;
  spec.Height = 2;
  spec.Compression = "Y800";
  spec.MicroSecPerFrame = 100'000;
  for (int k = 0; k < frames; ++k) {
    std::vector<std::uint8_t> frame;
    for (int i = 0; i < 6; ++i) frame.push_back(static_cast<std::uint8_t>(k * 10 + i));
    spec.Frames.push_back(frame);
  }
  return spec;
}

class AviFilmConvertTest : public ::testing::Test {
 protected:
  std::string WriteFilm(const std::vector<std::uint8_t>& bytes) {
    const std::string path = film_ / "mars.avi";
    testing::WriteFileBytes(path, bytes);
    testing::SetLastWriteTimeUtf8(path, testing::kFilmFileTime, 150'000'000);
    return path;
  }
  ChildResult Convert(const std::string& film, std::vector<std::string> args) {
    std::vector<std::string> argv{VANTELOR_CONVERT, film, "-o", out_.Str()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::RunChild(argv);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(AviFilmConvertTest, ConvertsEveryFrameTimedBackFromTheFileTime) {
  const std::string film = WriteFilm(testing::EncodeAvi(GreyAvi(3)));
  const ChildResult r = Convert(film, {"--pic", "--keep-name"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The file was last written at 21:05:12.15: frames at 11.85, 11.95 and 12.05.
  EXPECT_EQ(r.Out,
            "Il y a 3 images dans le film Format: 8 bits mono\n"
            "mars_0001 2001-03-04 21:05:11 UTC Format: 8 bits mono\n"
            "mars_0002 2001-03-04 21:05:11 UTC Format: 8 bits mono\n"
            "mars_0003 2001-03-04 21:05:12 UTC Format: 8 bits mono\n"
            "Convertion terminée.\n");
  EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"mars_0001.pic", "mars_0002.pic", "mars_0003.pic"}));
  const std::vector<std::uint8_t> pic = testing::ReadFileBytes(out_ / "mars_0003.pic");
  ASSERT_EQ(pic.size(), 290u + 12u);
  EXPECT_EQ(pic[290], 23);  // the bottom row first: 20 + 3
}

TEST_F(AviFilmConvertTest, ACompressedOrDamagedFileIsRefusedBeforeAnythingIsWritten) {
  AviSpec mjpeg = GreyAvi(2);
  mjpeg.Compression = "MJPG";
  mjpeg.BitCount = 24;
  const std::string film = WriteFilm(testing::EncodeAvi(mjpeg));
  ChildResult r = Convert(film, {"--fits", "8"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: " + film +
                       ": codec MJPG non pris en charge : seules les vidéos non compressées sont lues\n");
  std::vector<std::uint8_t> damaged = testing::EncodeAvi(GreyAvi(2));
  testing::PutLe32(damaged, testing::FindCode(damaged, "strf") + 8 + 4, 0);
  r = Convert(WriteFilm(damaged), {"--fits", "8"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: " + film + ": Fichier AVI non valide : taille d'image 0 x 2 hors de 1 à 65536\n");
  EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());
}

// A capture cut in the middle of its last frame: the whole frames are converted, then the cut one
// stops the run with the error a broken BMP frame gives, naming the film.
TEST_F(AviFilmConvertTest, AFileCutInAFrameConvertsTheFramesBeforeThenFails) {
  std::vector<std::uint8_t> avi = testing::EncodeAvi(GreyAvi(4));
  avi.resize(testing::FindCode(avi, "idx1") - 2);
  const std::string film = WriteFilm(avi);
  const ChildResult r = Convert(film, {"--pic", "-j", "1"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: " + film + ": Bitmap image is not valid\n");
  EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i1.pic", "i2.pic", "i3.pic"}));
}

TEST_F(AviFilmConvertTest, SavedSettingsKeepTheAviFileAsTheFilm) {
  const std::string film = WriteFilm(testing::EncodeAvi(GreyAvi(1)));
  ASSERT_EQ(Convert(film, {"--dry-run", "--save-settings"}).ExitCode, 0);
  const std::string store = config_.StoreText();
  EXPECT_NE(store.find("\"FilmDir\"=" + testing::ScopedConfigHome::RegString(film)), std::string::npos) << store;
  const ChildResult r = testing::RunChild({VANTELOR_CONVERT, "-q", "-o", out_.Str()});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i1.pic"});
}

}  // namespace
}  // namespace vantelor
