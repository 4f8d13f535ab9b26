// The batch command, run as a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "platform/utf8_path.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::CommandResult;
using testing::ShellQuote;

// Runs the command as a user would and judges it by its exit code, its two output streams and the
// files it leaves. Each test has a film of three 4 x 2 frames, an output folder and a settings
// store of its own. FilmAndOut gives the usual folder arguments; tests that take the folders from
// the store leave it out.
class ConvertCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) {
      testing::WriteFileBytes(film_ / ("img" + std::to_string(i) + ".bmp"),
                              testing::EncodeBmp24(4, 2, [i](int x, int) {
                                // The frame number and the column change the first component:
                                // frame 3 holds 60 to 63.
                                return Colour{static_cast<std::uint8_t>(i * 20 + x), 10, 10};
                              }));
    }
  }
  // Adds no option of its own, so a test sees the defaults and the store's values unless it passes
  // flags.
  CommandResult Convert(const std::string& args, const std::string& input = "") {
    return testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + args, input);
  }
  std::string FilmAndOut() { return ShellQuote(film_.Str()) + " -o " + ShellQuote(out_.Str()); }
  // Sorted because a directory iterator gives the names in no set order, while the tests compare
  // whole lists.
  std::vector<std::string> OutFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out_.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

TEST_F(ConvertCommandTest, ConvertsAndPrintsEachStatusTextOnItsOwnLine) {
  // No interval is given, so all three frames carry the typed time.
  const CommandResult r = Convert(FilmAndOut() + " --fits 16 --obs-time 2001-03-04T21:05:12");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "Il y a 3 images dans le film Format: 24 bits\n"
            "img1.bmp 2001-03-04 21:05:12 UTC Format: 24 bits\n"
            "img2.bmp 2001-03-04 21:05:12 UTC Format: 24 bits\n"
            "img3.bmp 2001-03-04 21:05:12 UTC Format: 24 bits\n"
            "Convertion terminée.\n");
  EXPECT_EQ(r.Err, "");  // no progress bar off a terminal
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"i1.fit", "i1.pic", "i2.fit", "i2.pic", "i3.fit", "i3.pic"}));
  // One header block of 2880 bytes, then 4 x 2 samples of 2 bytes: these 16 bytes are padded to a
  // second block, 5760 in all.
  EXPECT_EQ(std::filesystem::file_size(out_ / "i1.fit"), 5760u);
  // The same 16 bytes of samples, here after 290 bytes and without padding.
  EXPECT_EQ(std::filesystem::file_size(out_ / "i1.pic"), 290u + 16u);
}

TEST_F(ConvertCommandTest, DefaultsComeFromTheStoreAndFlagsWinOverIt) {
  // The store names both folders, sets the prefix x and turns PIC off and FITS on, so the run
  // below needs no argument but -q.
  config_.WriteStore("\"FilmDir\"=" + testing::ScopedConfigHome::RegString(film_.Str()) + "\n\"PICdir\"=" +
                     testing::ScopedConfigHome::RegString(out_.Str()) + "\n\"Prefixe2\"=\"x\"\n\"FormatPIC\"=dword:00000000\n\"FormatFITS\"=dword:00000001\n");
  CommandResult r = Convert("-q");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"x1.fit", "x2.fit", "x3.fit"}));

  // Each flag contradicts a stored value: the prefix, PIC and FITS.
  r = Convert("-q --output-prefix y --pic --no-fits --overwrite all");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The three x files of the first run and the three y files of this one; a stored prefix that won
  // over the flag would not give these names.
  EXPECT_EQ(OutFiles().size(), 6u);
  EXPECT_TRUE(std::filesystem::exists(out_ / "y3.pic"));
}

TEST_F(ConvertCommandTest, AnUnreadableStoredValueWarnsAndTheRunGoesOn) {
  // NomFixe is stored as a string, which the command refuses for that value. Prefixe2 beside it
  // must still count, which the z of z1.pic shows below.
  config_.WriteStore("\"Prefixe2\"=\"z\"\n\"NomFixe\"=\"1\"\n");
  const CommandResult r = Convert(FilmAndOut() + " -q");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_NE(r.Err.find("Invalid data type for 'NomFixe'"), std::string::npos) << r.Err;
  EXPECT_TRUE(std::filesystem::exists(out_ / "z1.pic"));
}

TEST_F(ConvertCommandTest, SaveSettingsStoresTheOptionsForTheWindow) {
  // The dry run still saves the settings, so the store can be checked without converting anything.
  ASSERT_EQ(Convert(FilmAndOut() + " --dry-run --save-settings --object M42 --mode rgb").ExitCode, 0);
  const std::string store = config_.StoreText();
  EXPECT_NE(store.find("\"Object\"=\"M42\""), std::string::npos) << store;
  // The mode is stored as a number, and rgb is 2.
  EXPECT_NE(store.find("\"Couleur\"=dword:00000002"), std::string::npos);
  EXPECT_NE(store.find("\"PICdir\"=" + testing::ScopedConfigHome::RegString(out_.Str())), std::string::npos);
}

TEST_F(ConvertCommandTest, OverwritePoliciesDecideAboutExistingFiles) {
  testing::WriteFileBytes(out_ / "i2.pic", {7, 7});
  // `replaced` is about i2.pic, `thirdWritten` about i3.pic, which shows whether the run went on
  // past the existing file.
  struct Case {
    const char* args;
    const char* input;
    int exitCode;
    bool replaced;
    bool thirdWritten;
  };
  // The single line "a" is enough for the whole run: i2.pic is replaced and i3.pic written with no
  // further answer.
  for (const Case& c : {Case{"--overwrite never", "", 3, false, false}, Case{"--overwrite skip", "", 0, false, true},
                        Case{"--overwrite ask", "n\n", 3, false, false}, Case{"--overwrite ask", "a\n", 0, true, true},
                        Case{"--overwrite all", "", 0, true, true}}) {
    // An earlier case may have written i3.pic, which would make thirdWritten true for a run that
    // stopped.
    std::filesystem::remove(out_ / "i3.pic");
    testing::WriteFileBytes(out_ / "i2.pic", {7, 7});
    const CommandResult r = Convert(FilmAndOut() + " -q " + c.args, c.input);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.args << r.Err;
    const bool replaced = testing::ReadFileBytes(out_ / "i2.pic") != std::vector<std::uint8_t>{7, 7};
    EXPECT_EQ(replaced, c.replaced) << c.args;
    EXPECT_EQ(std::filesystem::exists(out_ / "i3.pic"), c.thirdWritten) << c.args;
  }
}

// With skip, a run over an earlier run's folder finishes it: each existing file is kept, each missing
// one written, whichever layer or format it is.
TEST_F(ConvertCommandTest, SkipKeepsEachExistingFileAndWritesEachMissingOne) {
  // Two bytes that no converted file can consist of, so comparing the contents tells a kept file
  // from a written one.
  const std::vector<std::uint8_t> earlier{7, 7};
  struct Case {
    const char* mode;
    std::vector<std::string> existing;  // of frame 2; every other file is missing
  };
  // The cases mix formats and layers within frame 2, so a decision taken once for the whole frame,
  // or once per format, would fail at least one of them.
  const Case cases[] = {
      {"mean", {"i2.pic"}},
      {"mean", {"i2.fit"}},
      {"rgb", {"i_r2.pic", "i_b2.fit"}},
      {"rgb", {"i_g2.pic", "i_r2.fit", "i_g2.fit"}},
  };
  for (const Case& c : cases) {
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(std::string(c.mode) + " -j " + jobs + " " + c.existing.front());
      // Emptied first, so that only the files named by the case exist when the run starts.
      for (const std::string& name : OutFiles()) std::filesystem::remove(out_ / name);
      for (const std::string& name : c.existing) testing::WriteFileBytes(out_ / name, earlier);
      const CommandResult r = Convert(FilmAndOut() + " -q --overwrite skip --pic --fits 8 --mode " + c.mode + " -j " + jobs);
      EXPECT_EQ(r.ExitCode, 0) << r.Err;
      // Three frames in two formats make 6 files; rgb has three layers for each, so 18.
      EXPECT_EQ(OutFiles().size(), std::string(c.mode) == "rgb" ? 18u : 6u);
      for (const std::string& name : OutFiles()) {
        const bool kept = std::find(c.existing.begin(), c.existing.end(), name) != c.existing.end();
        // Checked both ways: a listed file must still hold the old bytes, and one that was missing
        // must not.
        EXPECT_EQ(testing::ReadFileBytes(out_ / name) == earlier, kept) << name;
      }
    }
  }
}

TEST_F(ConvertCommandTest, DryRunListsTheFilesAndWritesNothing) {
  // A width of 3 pads the frame number with zeros, hence 001 and 003 in the names below.
  const CommandResult r = Convert(FilmAndOut() + " --dry-run --mode rgb --fits 8 --width 3");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find(out_ / "i_r001.pic"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find(out_ / "i_b003.fit"), std::string::npos);
  EXPECT_TRUE(OutFiles().empty());

  // An existing file is marked as the policy would treat it.
  testing::WriteFileBytes(out_ / "i_r001.pic", {7});
  // The same listing under two policies, each with the remark that must follow the name of the
  // existing file.
  for (const auto& [policy, line] : std::vector<std::pair<std::string, std::string>>{
           {"all", out_ / "i_r001.pic" + " (remplacé)\n"}, {"skip", out_ / "i_r001.pic" + " (gardé)\n"}}) {
    const CommandResult listed = Convert(FilmAndOut() + " --dry-run --mode rgb --fits 8 --width 3 --overwrite " + policy);
    EXPECT_NE(listed.Out.find("  " + line), std::string::npos) << policy << ": " << listed.Out;
  }
  // Neither listing touched the file, not even the one that marks it as replaced.
  EXPECT_EQ(testing::ReadFileBytes(out_ / "i_r001.pic"), std::vector<std::uint8_t>{7});
}

TEST_F(ConvertCommandTest, ExitCodesTellErrorsAndUsageApart) {
  CommandResult r = Convert(ShellQuote(film_ / "none") + " -o " + ShellQuote(out_.Str()));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("vantelor-convert: "), std::string::npos);

  // Only the two signature bytes, so the file starts like a bitmap and ends before any header.
  testing::WriteFileBytes(film_ / "img2.bmp", {'B', 'M'});
  r = Convert(FilmAndOut() + " -q");
  EXPECT_EQ(r.ExitCode, 1);
  // With -q the error is all that appears on the error stream, and it names the frame at fault.
  EXPECT_EQ(r.Err, "vantelor-convert: " + (film_ / "img2.bmp") + ": Bitmap image is not valid\n");
  // Frame 1 was converted before the bad frame stopped the run, and its file stays.
  EXPECT_TRUE(std::filesystem::exists(out_ / "i1.pic"));

  // The film still holds the damaged frame, which alone would give 1. The 2 therefore shows that
  // the option was refused before the film was converted: an unknown mode, a depth of 12, 30
  // February, no jobs at all, and a word for a number.
  EXPECT_EQ(Convert(FilmAndOut() + " --mode sepia").ExitCode, 2);
  EXPECT_EQ(Convert(FilmAndOut() + " --fits 12").ExitCode, 2);
  EXPECT_EQ(Convert(FilmAndOut() + " --obs-time 2001-02-30T00:00:00").ExitCode, 2);
  EXPECT_EQ(Convert(FilmAndOut() + " --jobs 0").ExitCode, 2);
  EXPECT_EQ(Convert(FilmAndOut() + " -j many").ExitCode, 2);
  // Help needs no folders and is not an error.
  r = Convert("--help");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_NE(r.Out.find("--overwrite"), std::string::npos);
}

TEST_F(ConvertCommandTest, ProgressBarShowsOnlyOnATerminal) {
  VANTELOR_POSIX_ONLY("the terminal comes from script(1); on Windows the bar needs a real console");
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script (util-linux) is not installed";
  // The arguments are quoted here and the whole command once more below, because script hands its
  // -c argument to a second shell. The command's own -q is left out, as the bar is wanted.
  const std::string inner = ShellQuote(VANTELOR_CONVERT) + " " + FilmAndOut() + " --overwrite all";
  // With -e, script ends with the exit code of the command it ran, so the check below is about the
  // converter and not about script. What the command writes to its terminal comes back in Out, the
  // bar included.
  const CommandResult r = testing::RunCommand("script -qfec " + ShellQuote(inner) + " /dev/null");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_NE(r.Out.find("3/3"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("images/s"), std::string::npos);
}

// Folder names travel as UTF-8 from the command line through the stored settings and back: accented
// names must neither come out as "?" nor as mojibake.
TEST_F(ConvertCommandTest, SavedAccentedFoldersReadBackUnchanged) {
  // The names hold a typographic apostrophe as well as accents, so they take two- and three-byte
  // UTF-8 sequences.
  const std::string film = film_ / "Film d\u2019été Ørsted";
  const std::string out = out_ / "sortie à Noël";
  // A path built from a plain string is read in the local code page on Windows; the conversion
  // keeps the folder's name the same on both systems.
  std::filesystem::create_directories(PathFromUtf8(film));
  std::filesystem::create_directories(PathFromUtf8(out));
  testing::WriteFileBytes(film + kPathSeparator + "img1.bmp",
                          testing::EncodeBmp24(4, 2, [](int, int) { return Colour{1, 2, 3}; }));
  // A dry run, so the folders and the comment reach the store while the output folder stays empty
  // for the second half of the test.
  CommandResult r = Convert(ShellQuote(film) + " -o " + ShellQuote(out) + " --dry-run --save-settings --comment " +
                            ShellQuote("Lune à l\u2019est"));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string store = config_.StoreText();
  EXPECT_NE(store.find("\"FilmDir\"=" + testing::ScopedConfigHome::RegString(film)), std::string::npos) << store;
  EXPECT_NE(store.find("\"PICdir\"=" + testing::ScopedConfigHome::RegString(out)), std::string::npos) << store;
  EXPECT_NE(store.find("\"Comment\"=" + testing::ScopedConfigHome::RegString("Lune à l\u2019est")), std::string::npos);

  // The next run takes both folders from the store.
  r = Convert("-q");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Only a run that read both folders back correctly finds the frame and writes here.
  EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(out + kPathSeparator + "i1.pic")));
}

// The separator the system does not use by itself; a path that contains it was taken over as
// typed.
constexpr char kForeignSeparator = kPathSeparator == '/' ? '\\' : '/';

// Turns a Windows path into the form with forward slashes; a path without backslashes comes back
// unchanged.
std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string OriginalCard(const std::vector<std::uint8_t>& fits) {
  // Looks at the first header block only, or at less when the file is shorter, so the copy never
  // runs past the end.
  const std::string header(fits.begin(), fits.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(fits.size(), 2880)));
  const std::size_t at = header.find("HISTORY   Original: ");
  // A FITS card is 80 characters long, trailing spaces included. An empty string means that no
  // such card was found.
  return at == std::string::npos ? std::string() : header.substr(at, 80);
}

// Types both folders with forward slashes and expects the system's own separator in the listing
// and in the header. Where '/' is the system's separator, the typed paths are already in the
// expected form.
TEST(PathSeparatorsTest, OriginalCardAndListedFilesUseTheSystemSeparatorOnly) {
  testing::ScopedConfigHome config;
  testing::TempDir film;
  testing::TempDir out;
  testing::WriteFileBytes(film / "img1.bmp", testing::EncodeBmp24(4, 2, [](int x, int) { return Colour{9, 9, static_cast<std::uint8_t>(x)}; }));
  const std::string options = " --fits 8 --no-pic --obs-time 2001-03-04T21:05:12";
  // The film and the output folder as "C:/Users/.../film" on Windows: every separator a '/'.
  const std::string typed = testing::ShellQuote(VANTELOR_CONVERT) + " " + testing::ShellQuote(Slashed(film.Str())) +
                            " -o " + testing::ShellQuote(Slashed(out.Str())) + options;

  const testing::CommandResult dry = testing::RunCommand(typed + " --dry-run");
  ASSERT_EQ(dry.ExitCode, 0) << dry.Err;
  // The expected path is built from the untouched folder, not from the typed one.
  EXPECT_EQ(dry.Out, "  " + (out / "i1.fit") + "\n");

  const testing::CommandResult run = testing::RunCommand(typed);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string card = OriginalCard(testing::ReadFileBytes(out / "i1.fit"));
  // An empty card would pass the search for a foreign separator below, so its presence is checked
  // first.
  ASSERT_FALSE(card.empty());
  EXPECT_EQ(card.find(kForeignSeparator), std::string::npos) << card;
  // Padded with spaces and then cut to 80, the expected card fits short and long paths alike: the
  // text before the path takes 20 characters, so a path beyond 60 is cut.
  EXPECT_EQ(card, ("HISTORY   Original: " + (film / "img1.bmp") + std::string(80, ' ')).substr(0, 80));
}

}  // namespace
}  // namespace vantelor
