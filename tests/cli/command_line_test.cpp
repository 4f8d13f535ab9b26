// The batch command's options for the stored settings: each is read, stored by --save-settings, and
// taken from the store as the default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using ::testing::HasSubstr;
using testing::CommandResult;
using testing::ShellQuote;

// Runs the batch command as a child process on a film of one image, with a store and folders of
// the test's own. Tests judge it from outside, by exit code, error text, stored lines and the
// files in the output folder.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One frame is enough: a run that writes PIC files then leaves exactly one, i1.pic, which lets
    // a test compare the whole folder listing.
    testing::WriteFileBytes(film_ / "img1.bmp", testing::EncodeBmp24(2, 2, [](int, int) { return Colour{1, 2, 3}; }));
  }
  // Only the paths are quoted here. The arguments go to the command line as written, so a case
  // does its own quoting: '' passes an empty value and ' 4' one with a leading space.
  CommandResult Convert(const std::string& args) {
    return testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + ShellQuote(film_.Str()) + " -o " +
                               ShellQuote(out_.Str()) + " " + args);
  }
  std::string Store() const { return config_.StoreText(); }

  // gtest builds a new fixture object for each test, so settings saved by one test are not the
  // defaults of the next. Within a test they do persist from one Convert call to the next.
  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

// Lines holds only the store lines that a case is about; other lines of the store are not checked.
struct StoredFlagCase {
  const char* Args;
  std::vector<const char*> Lines;  // lines of the store file after --save-settings
};

TEST_F(CommandLineTest, TimeAndSerOptionsAreStored) {
  // A rate is stored as its inverse, the interval: 12.5 images per second gives 1/12.5 = 0.08. The
  // decimal form is kept only when it is exact. 1/25 becomes 0.04, but 29.97 gives 100/2997, whose
  // decimals never end, so the fraction is stored.
  const StoredFlagCase cases[] = {
      {"", {"\"HeurePrecise\"=dword:00000000", "\"Pose\"=\"\"", "\"Intervalle\"=\"\"", "\"FormatSER\"=dword:00000000"}},
      {"--precise-time --exposure 0.04", {"\"HeurePrecise\"=dword:00000001", "\"Pose\"=\"0.04\""}},
      {"--interval 0,2", {"\"Intervalle\"=\"0.2\""}},  // stored as the exact value reads back
      {"--fps 30", {"\"Intervalle\"=\"1/30\""}},
      {"--fps 29,97", {"\"Intervalle\"=\"100/2997\""}},
      {"--fps 012.5", {"\"Intervalle\"=\"0.08\""}},
      {"--fps 30000/1001", {"\"Intervalle\"=\"1001/30000\""}},
      {"--interval 1/25", {"\"Intervalle\"=\"0.04\""}},
      {"--interval 1001/30000", {"\"Intervalle\"=\"1001/30000\""}},
      {"--width 3", {"\"Suffixe2\"=dword:00000001", "\"Longueur2\"=\"3\""}},
      {"--width 0x10", {"\"Longueur2\"=\"16\""}},
      {"--ser", {"\"FormatSER\"=dword:00000001"}},
  };
  for (const StoredFlagCase& c : cases) {
    SCOPED_TRACE(c.Args);
    // Without this, a value saved by an earlier case would be the default of the next one, and the
    // first case's built-in defaults could not be told from stored ones.
    config_.ClearStore();
    // A dry run still writes the store, so the cases need no conversion.
    const CommandResult r = Convert(std::string("--dry-run -q --save-settings ") + c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // The added newline pins the end of the line, so a longer value that merely starts with the
    // expected text does not match.
    for (const char* line : c.Lines) EXPECT_THAT(Store(), HasSubstr(std::string(line) + "\n"));
  }
}

TEST_F(CommandLineTest, StoredTimeOptionsAreTheDefaultsAndFlagsTurnThemOff) {
  config_.WriteStore("\"HeurePrecise\"=dword:00000001\n\"FormatSER\"=dword:00000001\n\"Intervalle\"=\"0.5\"\n");
  // With no flags, the save must write back what was read. A run that ignored the store would
  // replace these values with the built-in defaults.
  ASSERT_EQ(Convert("--dry-run -q --save-settings").ExitCode, 0);
  EXPECT_THAT(Store(), HasSubstr("\"HeurePrecise\"=dword:00000001\n"));
  EXPECT_THAT(Store(), HasSubstr("\"Intervalle\"=\"0.5\"\n"));
  // The store still holds the three values, so each flag has something to undo. An empty
  // --interval is accepted and clears the stored 0.5, whereas an empty --fps is a usage error.
  ASSERT_EQ(Convert("--dry-run -q --save-settings --no-precise-time --no-ser --interval ''").ExitCode, 0);
  EXPECT_THAT(Store(), HasSubstr("\"HeurePrecise\"=dword:00000000\n"));
  EXPECT_THAT(Store(), HasSubstr("\"FormatSER\"=dword:00000000\n"));
  EXPECT_THAT(Store(), HasSubstr("\"Intervalle\"=\"\"\n"));
}

// The window's name template, report and FITS sequence are the command's --name, --report and
// --fits-sequence: stored, taken from the store, and turned off by a flag.
TEST_F(CommandLineTest, NameTemplateReportAndFitsSequenceAreStored) {
  ASSERT_EQ(Convert("--dry-run -q --save-settings").ExitCode, 0);
  for (const char* line : {"\"FormatFITSSequence\"=dword:00000000", "\"Rapport\"=dword:00000000", "\"ModeleNom\"=\"\""}) {
    EXPECT_THAT(Store(), HasSubstr(std::string(line) + "\n"));
  }
  // PIC output is turned off as well, so the run below has to take the report and the sequence
  // from the store alone.
  config_.WriteStore("\"FormatFITSSequence\"=dword:00000001\n\"Rapport\"=dword:00000001\n\"ModeleNom\"=\"{stem}_{number}\"\n"
                     "\"FormatPIC\"=dword:00000000\n");
  const CommandResult stored = Convert("-q");
  ASSERT_EQ(stored.ExitCode, 0) << stored.Err;
  const std::string filmName = film_.Path().filename().string();
  EXPECT_TRUE(std::filesystem::exists(out_.Path() / (filmName + ".rapport.txt")));
  // The sequence is named i.fit even though a name template is stored.
  EXPECT_TRUE(std::filesystem::exists(out_.Path() / "i.fit"));
  // The folder must be emptied, or the first run's report and sequence would still appear in the
  // listing below.
  std::filesystem::remove_all(out_.Path());
  std::filesystem::create_directory(out_.Path());
  // --pic is needed because the store turned PIC files off; without it the run would have no
  // output format left.
  const CommandResult off = Convert("-q --no-report --no-fits-sequence --pic --name '' --save-settings");
  ASSERT_EQ(off.ExitCode, 0) << off.Err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) names.push_back(entry.path().filename().string());
  // The exact listing checks three things at once: no report, no sequence, and the plain name
  // i1.pic in place of the stored template.
  EXPECT_EQ(names, std::vector<std::string>{"i1.pic"});
  EXPECT_THAT(Store(), HasSubstr("\"Rapport\"=dword:00000000\n"));
  EXPECT_THAT(Store(), HasSubstr("\"ModeleNom\"=\"\"\n"));
}

// The window can ask for a 16-bit FITS sequence without the frames' FITS files: so can the command.
TEST_F(CommandLineTest, FitsDepthSetsTheSequenceDepthWithoutFitsFiles) {
  const CommandResult r = Convert("-q --no-pic --no-fits --fits-sequence --fits-depth 16 --save-settings");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"i.fit"});
  // A FITS card pads its keyword to eight columns and ends a fixed-format number at column 30,
  // hence the run of spaces before 16.
  EXPECT_THAT(testing::ScopedConfigHome::ReadFile(out_.Path() / "i.fit"), HasSubstr("BITPIX  =                   16"));
  // Giving a depth must not switch the frames' own FITS files back on in the store.
  EXPECT_THAT(Store(), HasSubstr("\"FormatFITS\"=dword:00000000\n"));
  // Exit code 2 is the usage error: here two different depths are asked for at once, and below a
  // depth that is not offered.
  EXPECT_EQ(Convert("-q --fits 8 --fits-depth 16").ExitCode, 2);
  EXPECT_EQ(Convert("-q --fits-depth 12").ExitCode, 2);
}

// Message is the text between the program's prefix and the end of the line, so a case pins the
// whole message.
struct FlagValueCase {
  const char* Args;
  const char* Message;  // nullptr for a value that is taken
};

// Every time and the width are read once, by one grammar, when the command starts: a bad one is a
// usage error naming its option, before any file is written.
TEST_F(CommandLineTest, DurationsAndWidthsAreCheckedBeforeTheRun) {
  // The smallest duration taken is one nanosecond: 0.000000001 passes and 0.0000000001 fails.
  // 1/3000000000 and a rate of 3000000000 both mean about a third of a nanosecond, and fail too. A
  // bad exposure is refused even without --precise-time, and --fps with --interval is refused even
  // when they agree, as 25 and 0.04 do.
  const FlagValueCase cases[] = {
      {"--precise-time --exposure 0.04", nullptr},
      {"--precise-time --exposure 0,5", nullptr},
      {"--precise-time --exposure 1/30", nullptr},
      {"--precise-time --exposure 0.000000001", nullptr},
      {"--precise-time --exposure 0.5000000000", nullptr},  // zeros past the nanosecond change nothing
      {"--obs-time 2001-03-04T21:05:12 --interval 1001/30000", nullptr},
      {"--obs-time 2001-03-04T21:05:12 --fps 29,97", nullptr},
      {"--width 3", nullptr},
      {"--width ' 4'", nullptr},
      {"--width -2", nullptr},
      {"--exposure abc", "--exposure: 'abc' n'est pas une durée valide"},
      {"--exposure 0", "--exposure: '0' n'est pas une durée valide"},
      {"--exposure 0.0000000001", "--exposure: '0.0000000001' n'est pas une durée valide"},
      {"--exposure -1", "--exposure: '-1' n'est pas une durée valide"},
      {"--exposure 1.2.3", "--exposure: '1.2.3' n'est pas une durée valide"},
      {"--interval 0.0000000004", "--interval: '0.0000000004' n'est pas une durée valide"},
      {"--interval 1/2.5", "--interval: '1/2.5' n'est pas une durée valide"},
      {"--interval 1/0", "--interval: '1/0' n'est pas une durée valide"},
      {"--interval 0/5", "--interval: '0/5' n'est pas une durée valide"},
      {"--interval 1/3000000000", "--interval: '1/3000000000' n'est pas une durée valide"},
      {"--fps ''", "--fps: '' n'est pas un nombre d'images par seconde valide"},
      {"--fps 0", "--fps: '0' n'est pas un nombre d'images par seconde valide"},
      {"--fps abc", "--fps: 'abc' n'est pas un nombre d'images par seconde valide"},
      {"--fps 3000000000", "--fps: '3000000000' n'est pas un nombre d'images par seconde valide"},
      {"--fps 25 --interval 0.04", "--interval exclut --fps"},
      {"--width abc", "--width: 'abc' is not a valid integer value"},
      {"--width ''", "--width: '' is not a valid integer value"},
      {"--width 2.5", "--width: '2.5' is not a valid integer value"},
      {"-j abc", "--jobs: nombre entier de 1 à 1024 attendu : abc"},
      {"-j 0", "--jobs: nombre entier de 1 à 1024 attendu : 0"},
      {"--jobs 1025", "--jobs: nombre entier de 1 à 1024 attendu : 1025"},
      {"--memory 64", nullptr},
      {"--memory 0", "--memory: nombre entier de Mio de 1 à 1099511627776 attendu : 0"},
      {"--memory 1.5", "--memory: nombre entier de Mio de 1 à 1099511627776 attendu : 1.5"},
  };
  for (const FlagValueCase& c : cases) {
    SCOPED_TRACE(c.Args);
    // This is a real run, not a dry one, so an empty output folder shows that the error came
    // before any writing.
    const CommandResult r = Convert(std::string("-q --overwrite all ") + c.Args);
    if (c.Message == nullptr) {
      EXPECT_EQ(r.ExitCode, 0) << r.Err;
      EXPECT_FALSE(std::filesystem::is_empty(out_.Path()));
    } else {
      EXPECT_EQ(r.ExitCode, 2);
      EXPECT_THAT(r.Err, HasSubstr(std::string("vantelor-convert: ") + c.Message + "\n"));
      EXPECT_TRUE(std::filesystem::is_empty(out_.Path())) << "a file was written";
    }
    // Each case needs an empty folder, since both branches above judge the run by whether the
    // folder is empty.
    std::filesystem::remove_all(out_.Path());
    std::filesystem::create_directory(out_.Path());
  }
  // No case passes --save-settings, so neither good nor bad values may have created a store.
  EXPECT_FALSE(config_.StoreExists());
}

TEST_F(CommandLineTest, FrameRangesAreStoredAndBadOnesAreUsageErrors) {
  // An open end is stored as an empty string: 7- leaves ImageA empty and -12 leaves ImageDe empty.
  // A single number fills both ends, so 5 means from 5 to 5.
  const StoredFlagCase cases[] = {
      {"", {"\"ImageDe\"=\"\"", "\"ImageA\"=\"\"", "\"ImagePas\"=\"\""}},
      {"--frames 3-40", {"\"ImageDe\"=\"3\"", "\"ImageA\"=\"40\""}},
      {"--frames 7-", {"\"ImageDe\"=\"7\"", "\"ImageA\"=\"\""}},
      {"--frames -12 --every 3", {"\"ImageDe\"=\"\"", "\"ImageA\"=\"12\"", "\"ImagePas\"=\"3\""}},
      {"--frames 5", {"\"ImageDe\"=\"5\"", "\"ImageA\"=\"5\""}},
  };
  for (const StoredFlagCase& c : cases) {
    SCOPED_TRACE(c.Args);
    config_.ClearStore();
    const CommandResult r = Convert(std::string("--dry-run -q --save-settings ") + c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    for (const char* line : c.Lines) EXPECT_THAT(Store(), HasSubstr(std::string(line) + "\n"));
  }
  // The last good case left a store behind. It must go, or the final check could not show that the
  // bad runs saved nothing.
  config_.ClearStore();
  // Frames count from 1 and a range may not run backwards, so 0-3 and 5-2 fail. A lone dash gives
  // neither end and fails as well.
  for (const char* args : {"--frames 0-3", "--frames 5-2", "--frames -", "--frames a-b", "--frames 1-2-3",
                           "--frames ''", "--every 0", "--every x", "--frames 1.5-3"}) {
    SCOPED_TRACE(args);
    const CommandResult r = Convert(std::string("--dry-run -q --save-settings ") + args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, HasSubstr("vantelor-convert: "));
  }
  EXPECT_FALSE(config_.StoreExists());
}

// A stored value is judged alone, by the flags' rules: one that cannot be read or does not read keeps
// its default with a warning, and every other value, the output folder too, is taken.
TEST_F(CommandLineTest, ABadStoredValueFallsBackAloneWithAWarning) {
  // The two bad values fail differently: HeurePrecise has the wrong type, text where a dword is
  // expected, while Pose has the right type but a duration of zero. The good values give the name
  // m001.fit: prefix m, then number 1 padded to three digits.
  config_.WriteStore("\"PICdir\"=" + testing::ScopedConfigHome::RegString(out_.Str()) + "\n\"FormatFITS\"=dword:00000001\n\"HeurePrecise\"=\"oui\"\n"
                     "\"Pose\"=\"0\"\n\"Prefixe2\"=\"m\"\n\"Suffixe2\"=dword:00000001\n\"Longueur2\"=\"3\"\n");
  // Convert is not used because it passes -o, which would hide whether the output folder came from
  // the store. --precise-time is given because the stored setting for it is refused.
  const CommandResult r = testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " " + ShellQuote(film_.Str()) +
                                              " -q --precise-time");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_THAT(r.Err, HasSubstr("vantelor-convert: attention : Invalid data type for 'HeurePrecise'\n"));
  EXPECT_THAT(r.Err, HasSubstr("vantelor-convert: attention : valeur enregistrée « Pose » ignorée : '0' n'est pas "
                               "une durée valide\n"));
  // No exposure: no EXPTIME card, rather than one of zero seconds.
  const std::string fits = testing::ScopedConfigHome::ReadFile(out_.Path() / "m001.fit");
  // The date card shows that the header does carry the time, so the missing EXPTIME below comes
  // from the refused exposure alone.
  EXPECT_THAT(fits, HasSubstr("DATE-OBS"));
  EXPECT_THAT(fits, ::testing::Not(HasSubstr("EXPTIME")));
}

TEST_F(CommandLineTest, HelpListsTheStoredOptionsWithTheirDefaults) {
  // Help is asked for without a film or an output folder, and must still succeed and print to
  // standard output.
  const CommandResult r = testing::RunCommand(ShellQuote(VANTELOR_CONVERT) + " --help");
  ASSERT_EQ(r.ExitCode, 0);
  for (const char* option : {"--precise-time", "--exposure", "--interval", "--fps", "--ser", "--object", "--keep-name",
                             "--input-prefix", "--output-prefix", "--comment", "--pic"}) {
    EXPECT_THAT(r.Out, HasSubstr(option));
  }
  EXPECT_THAT(r.Out, HasSubstr("QuickCam"));  // the instrument's default, from the settings table
}

}  // namespace
}  // namespace vantelor
