// The batch command with a SER file as its film: what it prints and writes, the damaged files it
// refuses before writing anything, and its memory on a long film.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ser_file.h"
#include "tests/support/astropy_fits.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/siril_ser.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;
using testing::SerSpec;

constexpr std::int64_t kConvertT0 = 638'000'000'000'000'000;  // 2022-09-28 22:13:20 UTC in SER ticks
constexpr std::int64_t kTicksPerSecond = 10'000'000;

SerSpec Mono16(std::int32_t width, std::int32_t height, int frames, bool trailer) {
  SerSpec s;
  s.Depth = 16;
  s.Width = width;
  s.Height = height;
  for (int k = 0; k < frames; ++k) {
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < width * height; ++i) samples.push_back(static_cast<std::uint16_t>(k * 4099 + i * 997));
    s.Frames.push_back(samples);
    if (trailer) s.Trailer.push_back(kConvertT0 + k * (kTicksPerSecond + kTicksPerSecond / 4));
  }
  return s;
}

class SerFilmConvertTest : public ::testing::Test {
 protected:
  std::string WriteFilm(const SerSpec& spec) {
    const std::string path = film_ / "saturn.ser";
    testing::WriteFileBytes(path, testing::EncodeSer(spec));
    return path;
  }
  ChildResult Convert(const std::string& film, std::vector<std::string> args, bool peak = false) {
    std::vector<std::string> argv{VANTELOR_CONVERT, film, "-o", out_.Str()};
    argv.insert(argv.end(), args.begin(), args.end());
    testing::ChildOptions options;
    if (peak) options.WithPeak().WithSmallSanitizerQuarantine();
    return testing::RunChild(argv, options);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(SerFilmConvertTest, ConvertsEveryFrameWithItsStampAndFullSamples) {
  const std::string film = WriteFilm(Mono16(3, 2, 3, true));
  const ChildResult r = Convert(film, {"--fits", "16", "--pic"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "Il y a 3 images dans le film Format: 16 bits mono\n"
            "saturn_0001 2022-09-28 22:13:20 UTC Format: 16 bits mono\n"
            "saturn_0002 2022-09-28 22:13:21 UTC Format: 16 bits mono\n"
            "saturn_0003 2022-09-28 22:13:22 UTC Format: 16 bits mono\n"
            "Convertion terminée.\n");
  EXPECT_EQ(testing::NamesIn(out_.Path()),
            (std::vector<std::string>{"i1.fit", "i1.pic", "i2.fit", "i2.pic", "i3.fit", "i3.pic"}));
  // What astropy reads back: on the build machine only.
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  // Frame 3 (k = 2): samples 8198 + i x 997, bottom row (i = 3, 4, 5) first.
  const testing::FitsRead fits = testing::ReadFitsWithAstropy(out_ / "i3.fit", {"BZERO", "DATAMAX"});
  EXPECT_EQ(fits.Data, (std::vector<long>{11189, 12186, 13183, 8198, 9195, 10192}));
  EXPECT_EQ(fits.Cards.at("BZERO"), "32768");
  EXPECT_EQ(fits.Cards.at("DATAMAX"), "65535");
  EXPECT_EQ(testing::FitsVerifyProblems(out_ / "i3.fit"), "");
}

// A deep film written as SER keeps its depth and its samples whole: a 16-bit mono film in mode mean, a
// 12-bit RGB film in mode rgb. Mode mono takes the 64 levels, 8 bits. Siril reads the samples back.
TEST_F(SerFilmConvertTest, DeepFilmsKeepTheirDepthInTheSerFile) {
  SerSpec rgb;
  rgb.ColorId = 100;
  rgb.Depth = 12;
  rgb.Width = 2;
  rgb.Height = 2;
  for (int k = 0; k < 2; ++k) {
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 12; ++i) samples.push_back(static_cast<std::uint16_t>((k * 1031 + i * 331) % 4096));
    rgb.Frames.push_back(samples);
    rgb.Trailer.push_back(kConvertT0 + k * kTicksPerSecond);
  }
  struct Case {
    const char* Name;
    SerSpec Film;
    const char* Mode;
    int Depth;
  };
  const Case cases[] = {{"mono16", Mono16(3, 2, 3, true), "mean", 16}, {"rgb12", rgb, "rgb", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string film = film_ / (std::string(c.Name) + ".ser");
    testing::WriteFileBytes(film, testing::EncodeSer(c.Film));
    const ChildResult r = Convert(film, {"-q", "--ser", "--no-pic", "--no-fits", "--mode", c.Mode, "--output-prefix", "out"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    {  // closed before the file is removed: Windows removes no open file
      SerFile ser(out_ / "out.ser");
      EXPECT_EQ(ser.Header().PixelDepthPerPlane, c.Depth);
      EXPECT_EQ(ser.Header().LittleEndian, 0);
      ASSERT_EQ(ser.FrameCount(), static_cast<std::int32_t>(c.Film.Frames.size()));
      SerFrame frame;
      for (std::int32_t k = 0; k < ser.FrameCount(); ++k) {
        ser.ReadFrame(k, frame);
        std::vector<std::uint16_t> samples;
        for (std::int32_t y = 0; y < frame.Height(); ++y) {
          const auto row = frame.Row16(y);
          samples.insert(samples.end(), row.begin(), row.end());
        }
        EXPECT_EQ(samples, c.Film.Frames[static_cast<std::size_t>(k)]) << k;
      }
    }
    // Siril runs on the build machine only; ./test compares the Windows build's files with these.
    if (!testing::kOnWindows && testing::SirilMissing().empty()) {
      // Siril's first frame: plane by plane, the bottom row first.
      const auto first = testing::SirilFirstFrame(out_ / "out.ser");
      ASSERT_TRUE(first.has_value());
      const std::vector<std::uint16_t>& in = c.Film.Frames[0];
      const int planes = c.Film.ColorId == 100 ? 3 : 1;
      const int width = c.Film.Width, height = c.Film.Height;
      std::vector<int> expected;
      for (int p = 0; p < planes; ++p) {
        for (int y = height - 1; y >= 0; --y) {
          for (int x = 0; x < width; ++x) expected.push_back(in[static_cast<std::size_t>((y * width + x) * planes + p)]);
        }
      }
      EXPECT_EQ(first->Samples, expected);
    }
    fs::remove(out_ / "out.ser");
  }
  // Mode mono: the 64 levels of the 8-bit picture.
  const std::string film = WriteFilm(Mono16(3, 2, 2, true));
  ASSERT_EQ(Convert(film, {"-q", "--ser", "--no-pic", "--no-fits", "--mode", "mono"}).ExitCode, 0);
  EXPECT_EQ(SerFile(out_ / "i.ser").Header().PixelDepthPerPlane, 8);
}

// The longest header: a deep Bayer frame (BZERO, BSCALE, BAYERPAT, ROWORDER), every time card and the
// checksums fill the header block to its last card; fitsverify and astropy accept it.
TEST_F(SerFilmConvertTest, EveryCardAtOnceMakesAValidHeader) {
  SerSpec bayer = Mono16(4, 2, 2, true);
  bayer.ColorId = 8;
  bayer.Depth = 12;
  for (auto& frame : bayer.Frames) {
    for (auto& sample : frame) sample %= 4096;
  }
  const std::string film = WriteFilm(bayer);
  const ChildResult r =
      Convert(film, {"-q", "--fits", "16", "--no-pic", "--precise-time", "--exposure", "0,01", "--checksum"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!testing::HasAstropy()) GTEST_SKIP() << "python3 with astropy is not installed";
  const std::string file = out_ / "i1.fit";
  EXPECT_EQ(testing::FitsVerifyProblems(file), "");
  const std::string scripts = std::string(VANTELOR_SOURCE_DIR) + "/tests/formats/";
  for (const char* script : {"check_fits_time.py", "check_fits_checksum.py"}) {
    const testing::CommandResult check =
        testing::RunCommand("/usr/bin/python3 " + testing::ShellQuote(scripts + script) + " " + testing::ShellQuote(file));
    EXPECT_EQ(check.Out, file + " OK\n") << script << check.Err;
  }
}

// HISTORY says what the samples are: a film of one plane has no RGB to take a mean of.
TEST_F(SerFilmConvertTest, HistorySaysWhatTheSamplesOfTheFilmAre) {
  struct Case {
    std::int32_t ColorId;
    const char* History;
  };
  for (const Case& c : {Case{0, "HISTORY   Pixels values are the grey levels of the film "},
                        Case{8, "HISTORY   Pixels values are the raw Bayer samples of the film (BAYERPAT) "},
                        Case{100, "HISTORY   Pixels values are mean from original RGB "}}) {
    SerSpec spec;
    spec.ColorId = c.ColorId;
    spec.Depth = 8;
    spec.Width = 2;
    spec.Height = 2;
    spec.Frames.push_back(std::vector<std::uint16_t>(c.ColorId == 100 ? 12 : 4, 100));
    const std::string film = WriteFilm(spec);
    for (const char* depth : {"8", "16"}) {
      const ChildResult r = Convert(film, {"-q", "--fits", depth, "--no-pic", "--overwrite", "all"});
      ASSERT_EQ(r.ExitCode, 0) << r.Err;
      const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(out_ / "i1.fit");
      const std::string header(bytes.begin(), bytes.begin() + 2880);
      EXPECT_NE(header.find(c.History), std::string::npos) << c.ColorId << " at " << depth << " bits";
    }
  }
}

// The SER header's observer, instrument and telescope fill the boxes left empty; a flag wins, and so
// does the instrument box's default, "QuickCam", which is not empty.
TEST_F(SerFilmConvertTest, TheFilmsOwnTextsFillTheEmptyBoxes) {
  SerSpec spec = Mono16(2, 2, 1, false);
  spec.Observer = "Jean Dupont";
  spec.Instrument = "ZWO ASI224MC";
  spec.Telescope = "C8";
  const std::string film = WriteFilm(spec);
  const auto has = [&](const std::string& card) {
    const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(out_ / "i1.fit");
    return std::string(bytes.begin(), bytes.begin() + 2880).find(card) != std::string::npos;
  };
  ChildResult r = Convert(film, {"-q", "--fits", "16", "--no-pic"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(has("OBSERVER= 'Jean Dupont'"));
  EXPECT_TRUE(has("TELESCOP= 'C8'"));
  EXPECT_TRUE(has("INSTRUME= 'QuickCam'"));
  r = Convert(film, {"-q", "--fits", "16", "--no-pic", "--overwrite", "all", "--observer", "Marie", "--instrument", ""});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(has("OBSERVER= 'Marie'"));
  EXPECT_TRUE(has("INSTRUME= 'ZWO ASI224MC'"));
  EXPECT_TRUE(has("TELESCOP= 'C8'"));
}

TEST_F(SerFilmConvertTest, ManyJobsWriteTheSameFilesAsOne) {
  SerSpec rgb;
  rgb.ColorId = 100;
  rgb.Depth = 12;
  rgb.Width = 4;
  rgb.Height = 3;
  for (int k = 0; k < 9; ++k) {
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 36; ++i) samples.push_back(static_cast<std::uint16_t>((k * 131 + i * 113) % 4096));
    rgb.Frames.push_back(samples);
    rgb.Trailer.push_back(kConvertT0 + k * kTicksPerSecond);
  }
  const std::string film = WriteFilm(rgb);
  testing::TempDir oneJob;
  const std::vector<std::string> oneJobArgs{VANTELOR_CONVERT, film, "-o", oneJob.Str(), "-q",
                                            "--mode", "rgb", "--fits", "16", "-j", "1"};
  ASSERT_EQ(testing::RunChild(oneJobArgs).ExitCode, 0);
  const ChildResult r = Convert(film, {"-q", "--mode", "rgb", "--fits", "16", "-j", "4"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::vector<std::string> names = testing::NamesIn(oneJob.Path());
  ASSERT_EQ(names.size(), 9u * 6u);
  ASSERT_EQ(testing::NamesIn(out_.Path()), names);
  for (const std::string& name : names) {
    std::vector<std::uint8_t> a = testing::ReadFileBytes(oneJob / name);
    std::vector<std::uint8_t> b = testing::ReadFileBytes(out_ / name);
    if (name.ends_with(".fit")) {
      // The conversion stamp in HISTORY and DATE may differ by the clock; the data may not.
      a.erase(a.begin(), a.begin() + 2880);
      b.erase(b.begin(), b.begin() + 2880);
    }
    EXPECT_EQ(a, b) << name;
  }
}

struct DamagedCase {
  const char* Name;
  std::function<std::vector<std::uint8_t>()> Bytes;
  const char* Reason;
  bool StrictOnly = false;  // salvaged without --strict
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.Name; }

std::vector<std::uint8_t> Patched(std::size_t offset, std::uint32_t value) {
  std::vector<std::uint8_t> bytes = testing::EncodeSer(Mono16(2, 2, 2, true));
  testing::PatchLe32(bytes, offset, value);
  return bytes;
}

std::vector<DamagedCase> DamagedCases() {
  return {
      {"ShortHeader",
       [] {
         std::vector<std::uint8_t> bytes = testing::EncodeSer(Mono16(2, 2, 1, false));
         bytes.resize(100);
         return bytes;
       },
       "en-tête incomplet"},
      {"CountBeyondTheFile", [] { return Patched(38, 1000); }, "1000 images annoncées", true},
      {"CountOfAGiantFilm", [] { return Patched(38, 0x7fffffff); }, "images annoncées", true},
      {"NoWholeFrame",
       [] {
         std::vector<std::uint8_t> bytes = testing::EncodeSer(Mono16(2, 2, 1, false));
         bytes.pop_back();
         return bytes;
       },
       "le fichier n'en contient aucune entière"},
      {"DepthZero", [] { return Patched(34, 0); }, "profondeur de 0 bits"},
      {"DepthSeventeen", [] { return Patched(34, 17); }, "profondeur de 17 bits"},
      {"WidthZero", [] { return Patched(26, 0); }, "taille d'image 0 x 2"},
      {"AbsurdHeight", [] { return Patched(30, 0x40000000); }, "taille d'image"},
      {"UnknownColour", [] { return Patched(18, 7); }, "codage des couleurs 7 inconnu"},
  };
}

class SerFilmDamagedTest : public SerFilmConvertTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SerFilmDamagedTest, IsRefusedWithItsReasonBeforeAnyOutput) {
  const std::string film = film_ / "saturn.ser";
  testing::WriteFileBytes(film, GetParam().Bytes());
  std::vector<std::string> args{"--fits", "16", "--pic"};
  if (GetParam().StrictOnly) args.push_back("--strict");
  const ChildResult r = Convert(film, args);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.starts_with("vantelor-convert: " + film + ": Fichier SER non valide : ")) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Reason), std::string::npos) << r.Err;
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, SerFilmDamagedTest, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A film cut short or with its count lost converts the whole frames it holds, into exactly the files
// the intact film gives for them, with a warning that says how many and why.
TEST_F(SerFilmConvertTest, ADamagedFilmGivesTheFilesOfTheIntactFramesWithAWarning) {
  const SerSpec spec = Mono16(4, 3, 6, true);  // frames of 24 bytes, then 48 bytes of stamps
  const std::vector<std::uint8_t> intact = testing::EncodeSer(spec);
  const std::vector<std::string> args{"-q", "--pic", "--fits", "16", "--obs-time", "2023-01-20T13:23:00",
                                      "--interval", "1"};
  testing::TempDir whole;
  const std::string wholeFilm = WriteFilm(spec);
  const ChildResult reference = testing::RunChild(
      [&] { std::vector<std::string> a{VANTELOR_CONVERT, wholeFilm, "-o", whole.Str()}; a.insert(a.end(), args.begin(), args.end()); return a; }());
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;
  ASSERT_EQ(reference.Err, "");

  struct Cut {
    std::size_t DataBytes;
    std::int32_t Count;  // the header's FrameCount
    int Frames;
  };
  const Cut cuts[] = {{24, 6, 1}, {30, 6, 1}, {47, 6, 1}, {48, 6, 2}, {49, 6, 2}, {60, 6, 2},
                      {72, 6, 3}, {95, 6, 3}, {100, 6, 4}, {143, 6, 5}, {intact.size() - 178, 0, 6}};
  for (const Cut& cut : cuts) {
    std::vector<std::uint8_t> bytes(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(178 + cut.DataBytes));
    testing::PatchLe32(bytes, 38, static_cast<std::uint32_t>(cut.Count));
    const std::string film = film_ / "saturn.ser";
    testing::WriteFileBytes(film, bytes);
    testing::TempDir out;
    std::vector<std::string> argv{VANTELOR_CONVERT, film, "-o", out.Str()};
    argv.insert(argv.end(), args.begin(), args.end());
    const ChildResult r = testing::RunChild(argv);
    const std::string what = std::to_string(cut.DataBytes) + " bytes, count " + std::to_string(cut.Count);
    ASSERT_EQ(r.ExitCode, 0) << what << ": " << r.Err;
    EXPECT_EQ(r.Err, "vantelor-convert: attention : saturn.ser : l'en-tête annonce " + std::to_string(cut.Count) +
                         " images ; le fichier en contient " + std::to_string(cut.Frames) + "\n")
        << what;
    std::vector<std::string> expected;
    for (int k = 1; k <= cut.Frames; ++k) {
      // Appended, not added: GCC 12 sees a false overlap in "i" + std::to_string(k).
      for (const char* extension : {".fit", ".pic"}) {
        std::string name = "i";
        name.append(std::to_string(k)).append(extension);
        expected.push_back(name);
      }
    }
    ASSERT_EQ(testing::NamesIn(out.Path()), expected) << what;
    for (const std::string& name : expected) {
      std::vector<std::uint8_t> a = testing::ReadFileBytes(whole / name);
      std::vector<std::uint8_t> b = testing::ReadFileBytes(out / name);
      if (name.ends_with(".fit")) {
        // DATE and the conversion stamp come from the clock; the data and the other cards may not differ.
        a.erase(a.begin() + 16 * 80, a.begin() + 19 * 80);
        b.erase(b.begin() + 16 * 80, b.begin() + 19 * 80);
      }
      EXPECT_EQ(a, b) << what << ": " << name;
    }
    EXPECT_EQ(testing::ReadFileBytes(film), bytes) << what << ": the film was written";
    // --strict refuses it as before.
    testing::TempDir strictOut;
    argv[3] = strictOut.Str();
    argv.push_back("--strict");
    const ChildResult strict = testing::RunChild(argv);
    EXPECT_EQ(strict.ExitCode, 1) << what;
    EXPECT_TRUE(strict.Err.starts_with("vantelor-convert: " + film + ": Fichier SER non valide : "))
        << what << ": " << strict.Err;
    EXPECT_EQ(testing::NamesIn(strictOut.Path()), std::vector<std::string>{}) << what;
  }
}

// Each error names the file it is about: the film, or the SER file being written.
TEST_F(SerFilmConvertTest, ErrorsNameTheirFile) {
  // Wider than a PIC row can be: refused from the header.
  const std::string film = WriteFilm(Mono16(5000, 1, 2, false));
  ChildResult r = Convert(film, {"--pic"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: " + film + ": Range check error\n");

  VANTELOR_POSIX_ONLY("a file-size limit stands in for a full disk");
  WriteFilm(Mono16(64, 48, 6, true));
  for (const char* jobs : {"1", "4"}) {
    testing::ChildOptions full;
    full.WithFileSizeLimit(10'000);
    r = testing::RunChild({VANTELOR_CONVERT, film, "-o", out_.Str(), "--ser", "--no-pic", "-q", "-j", jobs}, full);
    EXPECT_EQ(r.ExitCode, 1) << jobs;
    EXPECT_EQ(r.Err, "vantelor-convert: " + (out_ / "i.ser") + ": Disk full\n") << jobs;
    EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{}) << jobs;
  }
}

TEST_F(SerFilmConvertTest, SavedSettingsKeepTheSerFileAsTheFilm) {
  const std::string film = WriteFilm(Mono16(1, 1, 1, false));
  ASSERT_EQ(Convert(film, {"--dry-run", "--save-settings"}).ExitCode, 0);
  const std::string store = config_.StoreText();
  EXPECT_NE(store.find("\"FilmDir\"=" + testing::ScopedConfigHome::RegString(film)), std::string::npos) << store;
  // Then the film comes from the store.
  const ChildResult r = testing::RunChild({VANTELOR_CONVERT, "-q", "-o", out_.Str()});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i1.pic"});
}

// Peak sizes, not times, so the bound holds on any machine.
TEST_F(SerFilmConvertTest, TwoThousandFramesConvertInFlatMemory) {
  VANTELOR_POSIX_ONLY("the peak memory is measured with GNU time, which cannot measure a Windows process");
  if (!testing::CanMeasurePeak()) GTEST_SKIP() << "/usr/bin/time (GNU time) is not installed";
  const auto peakFor = [&](int frames) {
    testing::TempDir out;
    std::string name = std::to_string(frames);
    name.append(".ser");
    const std::string film = film_ / name;
    testing::WriteFileBytes(film, testing::EncodeSer(Mono16(96, 64, frames, true)));
    const ChildResult r = testing::RunChild({VANTELOR_CONVERT, film, "-o", out.Str(), "-q", "--pic", "--fits", "16"},
                                            testing::ChildOptions().WithPeak().WithSmallSanitizerQuarantine());
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(testing::NamesIn(out.Path()).size(), 2u * static_cast<std::size_t>(frames));
    std::filesystem::remove(film);
    return r.MaxRssKiB;
  };
  const long small = peakFor(200);
  const long large = peakFor(2000);
  // 1,800 more frames of 12 KiB each: a frame kept per frame would add over 20 MiB; the sanitizer
  // build's allocator alone moves the peak by a few MiB.
  EXPECT_LT(large - small, 8 * 1024) << "peak KiB: " << small << " for 200 frames, " << large << " for 2,000";
  std::printf("peak resident size: %ld KiB for 200 SER frames, %ld KiB for 2,000\n", small, large);
}

}  // namespace
}  // namespace vantelor
