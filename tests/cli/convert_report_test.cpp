// The batch command's capture report: FILMSTEM.rapport.txt beside the outputs, with the film's times
// and rate, and each output file with its size and SHA-256 as sha256sum gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::ShellQuote;

class ConvertReportTest : public ::testing::Test {
 protected:
  CommandResult Convert(const std::string& film, const std::string& args) {
    return testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + ShellQuote(film) + " -o " + ShellQuote(out_.Str()) +
                               " -q " + args);
  }
  std::string Report(const std::string& name) {
    const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(out_ / name);
    return std::string(bytes.begin(), bytes.end());
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(ConvertReportTest, ListsTheFilmTheTimesAndEveryOutputWithItsDigest) {
  const fs::path folder = film_.Path() / "m42";
  fs::create_directories(folder);
  for (int i = 1; i <= 4; ++i) {
    testing::WriteFileBytes((folder / ("img" + std::to_string(i) + ".bmp")).string(),
                            testing::EncodeBmp24(4, 3, [i](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(i * 9 + x), static_cast<std::uint8_t>(y * 50), 7};
                            }));
  }
  const CommandResult r = Convert(folder.string(),
                                  "--obs-time 2001-03-04T21:05:12 --interval 1/25 --exposure 0,02 --precise-time "
                                  "--fits 16 --ser --report");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string report = Report("m42.rapport.txt");
  for (const char* line : {"Film : ", "Images : 4\n", "Taille : 4 x 3\n", "Format : 24 bits\n",
                           "Début (UT) : 2001-03-04 21:05:12.000\n", "Milieu (UT) : 2001-03-04 21:05:12.070\n",
                           "Fin (UT) : 2001-03-04 21:05:12.140 (dernière image et sa pose)\n",
                           "Cadence moyenne : 25.000 images/s\n", "Images manquantes : 0\n", "Dates à rebours : 0\n",
                           "Pose : 0.02 s\n", "FITS : 16 bits\n", "SER : oui\n"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  // Every output but the report itself, each once, with the size and digest of the file on the disk.
  std::vector<std::string> listed;
  std::istringstream lines(report.substr(report.find("SHA-256)\n") + 9));
  for (std::string name, size, digest; lines >> name >> size >> digest;) {
    listed.push_back(name);
    EXPECT_EQ(size, std::to_string(fs::file_size(out_.Path() / name))) << name;
    VANTELOR_POSIX_ONLY("sha256sum runs on the build machine");
    const CommandResult sum = testing::RunCommand("sha256sum " + ShellQuote(out_ / name));
    EXPECT_EQ(sum.Out.substr(0, 64), digest) << name;
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"i1.pic", "i1.fit", "i2.pic", "i2.fit", "i3.pic", "i3.fit", "i4.pic",
                                              "i4.fit", "i.ser"}));
}

TEST_F(ConvertReportTest, ASerFilmsStampsShowTheDroppedFrames) {
  testing::SerSpec ser;
  ser.Width = 2;
  ser.Height = 2;
  constexpr std::int64_t kT0 = 638'000'000'000'000'000;  // 2022-09-28 22:13:20 UTC in SER ticks
  // 10 frames a second (stamps in hundredths): the frame of 0.3 s is missing, one stamp goes back.
  for (const std::int64_t hundredth : {0, 10, 20, 40, 50, 49, 60, 70}) {
    ser.Frames.push_back({1, 2, 3, 4});
    ser.Trailer.push_back(kT0 + hundredth * 100'000);
  }
  const std::string film = film_ / "lune.ser";
  testing::WriteFileBytes(film, testing::EncodeSer(ser));
  ASSERT_EQ(Convert(film, "--pic --report").ExitCode, 0);
  const std::string report = Report("lune.rapport.txt");
  EXPECT_NE(report.find("Images : 8\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Début (UT) : 2022-09-28 22:13:20.000\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Fin (UT) : 2022-09-28 22:13:20.700 (dernière image)\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Images manquantes : 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Dates à rebours : 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Pose : inconnue\n"), std::string::npos) << report;
  // A dry run lists it last and writes nothing.
  fs::remove(out_.Path() / "lune.rapport.txt");
  const CommandResult dry = Convert(film, "--pic --report --dry-run --overwrite all");
  ASSERT_EQ(dry.ExitCode, 0) << dry.Err;
  EXPECT_NE(dry.Out.find("lune.rapport.txt"), std::string::npos) << dry.Out;
  EXPECT_FALSE(fs::exists(out_.Path() / "lune.rapport.txt"));
  // Without --report, none.
  fs::remove(out_.Path() / "lune.rapport.txt");
  ASSERT_EQ(Convert(film, "--pic --overwrite all").ExitCode, 0);
  EXPECT_FALSE(fs::exists(out_.Path() / "lune.rapport.txt"));
}

// Names from a template; one that would give two outputs one name stops the run before anything is
// written, naming both frames; the WinJUPOS preset names the SER file and the report from the middle of
// the film.
TEST_F(ConvertReportTest, NameTemplatesAndTheWinJuposPreset) {
  const fs::path folder = film_.Path() / "jup";
  fs::create_directories(folder);
  for (int i = 1; i <= 3; ++i) {
    testing::WriteFileBytes((folder / ("img" + std::to_string(i) + ".bmp")).string(),
                            testing::EncodeBmp24(2, 2, [](int, int) { return Colour{1, 2, 3}; }));
  }
  const std::string typed = "--obs-time 2023-01-20T13:23:50 --interval 4 ";
  CommandResult r = Convert(folder.string(), typed + "--no-pic --fits 8 --mode rgb --name '{stem}_{hhmm}{ss}_{layer}'");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(testing::NamesIn(out_.Path()),
            (std::vector<std::string>{"jup_132350_b.fit", "jup_132350_g.fit", "jup_132350_r.fit", "jup_132354_b.fit",
                                      "jup_132354_g.fit", "jup_132354_r.fit", "jup_132358_b.fit", "jup_132358_g.fit",
                                      "jup_132358_r.fit"}));
  for (const std::string& name : testing::NamesIn(out_.Path())) fs::remove(out_.Path() / name);

  // Frames 2 and 3 share their tenth of a minute (13:23:54 and 13:23:58).
  r = Convert(folder.string(), typed + "--ser --report --name '{date}-{hhmm}_{t}'");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("Le modèle de nom donne le même nom aux images img2.bmp et img3.bmp"), std::string::npos) << r.Err;
  EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());

  // The middle of 13:23:50 and 13:23:58 is 13:23:54: tenth 9.
  r = Convert(folder.string(), typed + "--ser --report --object Jupiter --name winjupos");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(testing::NamesIn(out_.Path()),
            (std::vector<std::string>{"2023-01-20-1323_9-Jupiter.rapport.txt", "2023-01-20-1323_9-Jupiter.ser", "i1.pic",
                                      "i2.pic", "i3.pic"}));
}

}  // namespace
}  // namespace vantelor
